// A channel's output: its formula's value at a time t mapped onto the converter's
// scale through the scale and offset of the channel's range, one value at a time.
#pragma once

#include "extension/formula/formula_engine.h"
#include "extension/settings/local_data.h"

// The channel's value at t in converter units, with the fixed out-of-band values.
inline float ScaleChannelOutput(double t, const ChannelSettings& channel) {
  return ScaleFormulaOutput(t, channel.program, channel.scale, channel.offset);
}
