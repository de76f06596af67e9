// Rounding to "nice" numbers (1, 2 or 5 times a power of ten): the host's
// choice of axis steps and of ranges that hold a waveform.
#pragma once

#include <cstdint>

namespace lumet {

// Flag of RoundToNiceValue: round the magnitude up instead of to the nearest.
constexpr int16_t RoundUpFlag = 2048;

// A number of the form ±{1, 2, 5} × 10^k near value, with value's sign.
// With RoundUpFlag the magnitude is the smallest such number not below |value|
// (a range built from it holds the value); otherwise the nearest one, the
// thresholds lying at 1.5, 3 and 7 of each decade. 0 gives 0; NaN and the
// infinities are returned unchanged; other flag bits are ignored.
double NiceValue(double value, int16_t flags);

}  // namespace lumet
