// Output scaling: a channel's formula value mapped onto the converter's scale,
// with fixed out-of-band values for failures, non-finite values and overrange.
#include <cfloat>
#include <cmath>

#include "extension/formula/formula_engine.h"
#include "lumet/wire_codes.h"

namespace {

constexpr double FailureValue = FailedSample;
constexpr double UpperLimit = OverRangeSample;
constexpr double NonFiniteValue = NonFiniteSample;

// One value; the routine below applies it across a block.
inline float ScaledValue(double value, double scale, double offset) {
  if (std::isnan(value) || std::fabs(value) > DBL_MAX) return float(NonFiniteValue);
  const double scaled = (value - offset) * scale;
  if (scaled > UpperLimit) return float(UpperLimit);
  if (scaled < FailureValue) return float(FailureValue);
  return float(scaled);
}

}  // namespace

void ScaleFormulaValues(bool evaluated, const double* values, int32_t count, double scale, double offset, float* out,
                        int32_t stride) {
  if (!evaluated) {
    for (int32_t i = 0; i < count; ++i, out += stride) *out = float(FailureValue);
    return;
  }
  for (int32_t i = 0; i < count; ++i, out += stride) *out = ScaledValue(values[i], scale, offset);
}

float ScaleFormulaOutput(double t, Handle program, double scale, double offset) {
  double value;
  const bool evaluated = EvaluateFormula(t, program, &value);
  float out;
  ScaleFormulaValues(evaluated, &value, 1, scale, offset, &out, 1);
  return out;
}
