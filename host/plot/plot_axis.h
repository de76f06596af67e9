// The marks along the plot's axes: round values (1, 2 or 5 times a power of
// ten) within a shown span, with labels that read as those round values.
#pragma once

#include <string>
#include <vector>

namespace lumet {

struct AxisTick {
  double value;
  std::string label;  // UTF-8
};

// The smallest step of 1, 2 or 5 times a power of ten that splits span into at
// most maxIntervals parts (1 for an empty or invalid span).
double TickStep(double span, int maxIntervals);

// Every multiple of the step from low to high (both included), labelled with
// as many decimals as the step needs and the unit after it; zero is "0" alone.
std::vector<AxisTick> AxisTicks(double low, double high, int maxIntervals, const std::string& unit);

// A number in at most six significant digits, without trailing zeros ("1000", "0.25").
std::string ShortNumber(double value);

}  // namespace lumet
