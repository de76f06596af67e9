// Writing numbers as the host shows them.
#include "host/formatting/value_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/core/range_table.h"
#include "lumet/wire_codes.h"

namespace lumet {
namespace {

std::string WithSeparator(std::string text, char decimalSeparator) {
  for (char& c : text) {
    if (c == '.') c = decimalSeparator;
  }
  return text;
}

std::string NonFiniteText(double value) {
  if (std::isnan(value)) return "nan";
  return value < 0 ? "-inf" : "inf";
}

}  // namespace

std::string FixedText(double value, int decimals, char decimalSeparator) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  if (decimals > 15) decimals = 15;
  if (decimals < 0) {
    // With decimals -2 the step is 100: 1250 / 100 = 12.5 rounds to 13 and gives "1300".
    double step = std::pow(10.0, -decimals);
    value = std::round(value / step) * step;
    decimals = 0;
  } else {
    // Halves away from zero, where the scaled value still holds whole numbers exactly.
    double scale = std::pow(10.0, decimals);
    // 0.125 with 2 decimals scales to 12.5, rounds to 13 and prints "0.13"; larger values go to
    // snprintf unrounded.
    if (std::fabs(value * scale) < 9007199254740992.0) value = std::round(value * scale) / scale;
  }
  // The largest double has 309 digits before the point; with sign, point and 15 decimals it still
  // fits.
  char text[400];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  // "-0" and "-0.00" read as zero.
  std::string result = text;
  if (result.find_first_of("123456789") == std::string::npos && result[0] == '-') result.erase(0, 1);
  return WithSeparator(result, decimalSeparator);
}

std::string ItemNumberText(double value, int decimals, char decimalSeparator) {
  const std::string fixed = FixedText(value, decimals, decimalSeparator);
  if (!std::isfinite(value)) return fixed;
  constexpr double ExactDigitsLimit = 1e15;  // a double holds 15 significant decimal digits
  // Looks for a nonzero digit, which works with any separator: 0.0004 with 2 decimals is "0.00"
  // and so needs the exponent form.
  const bool showsValue = value == 0.0 || fixed.find_first_of("123456789") != std::string::npos;
  if (std::fabs(value) < ExactDigitsLimit && showsValue) return fixed;
  // Zero has returned above, so the logarithm is finite.
  const int exponent = int(std::floor(std::log10(std::fabs(value))));
  // 3e-30 with 2 decimals keeps 2 places, "3.00e-30"; 1e20 with 2 would need 20 + 2 = 22 and is
  // held to 15.
  const int places = std::clamp((exponent > 0 ? exponent : 0) + decimals, 0, 15);
  char text[64];
  std::snprintf(text, sizeof text, "%.*e", places, value);
  return WithSeparator(text, decimalSeparator);
}

std::string RangeValueText(double converterValue, const RangeInfo& range, char decimalSeparator) {
  // Half of NominalTop on a full scale of 5 gives 2.5.
  double value = converterValue / NominalTop * range.fullScale;
  std::string number;
  if (!std::isfinite(value)) {
    number = NonFiniteText(value);
  } else {
    char text[64];
    // %.4g drops trailing zeros and turns to exponent form from five integer digits on: 12340
    // gives "1.234e+04".
    std::snprintf(text, sizeof text, "%.4g", value);
    number = WithSeparator(text, decimalSeparator);
  }
  std::string unit = RangeUnit(range);
  return unit.empty() ? number : number + " " + unit;
}

}  // namespace lumet
