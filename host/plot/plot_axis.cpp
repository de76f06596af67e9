// The marks along the plot's axes: round values within a shown span, and
// labels that show them as written by hand.
#include "host/plot/plot_axis.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace lumet {

namespace {

// Drops the zeros (and a bare point) a fixed-point format leaves at the end.
std::string TrimFraction(std::string text) {
  if (text.find('.') == std::string::npos) return text;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

}  // namespace

double TickStep(double span, int maxIntervals) {
  if (!(span > 0.0) || !std::isfinite(span) || maxIntervals < 1) return 1.0;
  const double rough = span / maxIntervals;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (double factor : {1.0, 2.0, 5.0}) {
    // A hair of tolerance so that a span of exactly n steps takes that step.
    if (factor * power * (1.0 + 1e-9) >= rough) return factor * power;
  }
  return 10.0 * power;
}

std::vector<AxisTick> AxisTicks(double low, double high, int maxIntervals, const std::string& unit) {
  std::vector<AxisTick> ticks;
  if (!(high > low) || !std::isfinite(low) || !std::isfinite(high)) return ticks;
  const double step = TickStep(high - low, maxIntervals);
  const int decimals = std::max(0, -int(std::floor(std::log10(step) + 1e-9)));
  const double first = std::ceil(low / step - 1e-9);
  const double last = std::floor(high / step + 1e-9);
  // Far from zero a step can vanish against the values; such a span gets no marks.
  const double count = last - first;
  if (!(count >= 0.0) || count > maxIntervals + 1.0) return ticks;
  for (int i = 0; i <= int(count); ++i) {
    const double value = (first + i) * step;
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string label = TrimFraction(text);
    if (label == "0" || label == "-0") {
      label = "0";
    } else if (!unit.empty()) {
      label += " " + unit;
    }
    ticks.push_back({value, label});
  }
  return ticks;
}

std::string ShortNumber(double value) {
  if (std::fabs(value) < 1e-12) value = 0.0;
  char text[32];
  const auto result = std::to_chars(text, text + sizeof(text), value, std::chars_format::general, 6);
  return std::string(text, result.ptr);
}

}  // namespace lumet
