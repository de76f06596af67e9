// A channel's output: its formula's value at a time t mapped onto the converter's
// scale through the channel's range, one value at a time.
#pragma once

#include "extension/settings/local_data.h"

// The channel's value at t in converter units, with the fixed out-of-band values.
float ScaleChannelOutput(double t, const ChannelSettings& channel);
