// A channel's output: its formula evaluated at t and scaled by the channel's
// scale and offset, as the sampling run scales a block.
#include "extension/settings/channel_output.h"

#include "extension/formula/formula_engine.h"

float ScaleChannelOutput(double t, const ChannelSettings& channel) {
  double value;
  const bool evaluated = EvaluateFormula(t, channel.program, &value);
  float out;
  ScaleFormulaValues(evaluated, &value, 1, channel.scale, channel.offset, &out, 1);
  return out;
}
