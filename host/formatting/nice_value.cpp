// Rounding to 1-2-5 numbers for axes and ranges.
#include "host/formatting/nice_value.h"

#include <cmath>

namespace lumet {
namespace {

// m × 10^exponent computed so that decimal results such as 0.2 come out as the
// double nearest to them (10^k is exact for the k used here).
double ScaledByPowerOfTen(double m, int exponent) {
  if (exponent >= 0) return m * std::pow(10.0, exponent);
  if (exponent >= -300) return m / std::pow(10.0, -exponent);
  return m * std::pow(10.0, exponent);
}

}  // namespace

double NiceValue(double value, int16_t flags) {
  if (value == 0.0 || !std::isfinite(value)) return value;
  const double magnitude = std::fabs(value);
  int exponent = static_cast<int>(std::floor(std::log10(magnitude)));
  // log10 may miss by one next to an exact power of ten.
  if (ScaledByPowerOfTen(1.0, exponent) > magnitude) --exponent;
  if (ScaledByPowerOfTen(1.0, exponent + 1) <= magnitude) ++exponent;
  // Multiplying by an exact power of ten keeps 0.3 at a mantissa of 3.
  const double mantissa = exponent < 0 && exponent >= -300 ? magnitude * std::pow(10.0, -exponent)
                                                           : magnitude / ScaledByPowerOfTen(1.0, exponent);

  static constexpr double Steps[] = {1.0, 2.0, 5.0, 10.0};
  double chosen = 10.0;
  if (flags & RoundUpFlag) {
    // The tolerance keeps a value that is already nice (0.2 / 0.1 gives
    // 2.0000000000000004) from being pushed to the next step.
    for (double step : Steps) {
      if (mantissa <= step * (1.0 + 1e-12)) {
        chosen = step;
        break;
      }
    }
  } else {
    chosen = mantissa < 1.5 ? 1.0 : mantissa < 3.0 ? 2.0 : mantissa < 7.0 ? 5.0 : 10.0;
  }
  const double nice = chosen == 10.0 ? ScaledByPowerOfTen(1.0, exponent + 1) : ScaledByPowerOfTen(chosen, exponent);
  return std::copysign(nice, value);
}

}  // namespace lumet
