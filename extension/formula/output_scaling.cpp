// Output scaling: a channel's formula value mapped onto the converter's scale,
// with fixed out-of-band values for failures, non-finite values and overrange.
#include <cfloat>
#include <cmath>

#include "formula/formula_engine.h"

namespace {

constexpr double FailureValue = -1e8;
constexpr double UpperLimit = 1e8;
constexpr double NonFiniteValue = 2147483648.0;  // 2^31

}  // namespace

float ScaleChannelOutput(double t, const ChannelSettings& channel) {
  double value;
  if (!EvaluateFormula(t, channel.program, &value)) return float(FailureValue);
  if (std::isnan(value) || std::fabs(value) > DBL_MAX) return float(NonFiniteValue);
  const double scaled = (value - channel.offset) * channel.scale;
  if (scaled > UpperLimit) return float(UpperLimit);
  if (scaled < FailureValue) return float(FailureValue);
  return float(scaled);
}
