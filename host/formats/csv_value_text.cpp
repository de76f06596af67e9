// A CSV field of a channel's value in its units, telling every converter value apart.
#include "host/formats/csv_value_text.h"

#include <charconv>
#include <cmath>

namespace lumet {

CsvValueText::CsvValueText(const ChannelScale& scale) : centre_(scale.centre), perConverter_(scale.unitsPerConverter) {
  // A power of two between 2^-100 and 2^100 scales every converter float to
  // a float exactly (the clamp at 1e8 included), with no neighbours merged.
  int exponent = 0;
  const double mantissa = std::frexp(std::fabs(perConverter_), &exponent);
  exact_ = centre_ == 0.0 && mantissa == 0.5 && exponent > -100 && exponent < 100;
}

char* CsvValueText::WriteApart(double x, double low, double high, char* out) {
  // The fewest significant digits whose rounding of x lies inside the
  // interval, kept off its ends by what x itself was rounded by (a unit in
  // its last place at most) and what the decimal's own double may be off.
  // Beyond ten digits the rounding of x to each length is tried in turn.
  const double slack = std::fabs(x) * 0x1p-51;
  low += slack;
  high -= slack;
  // Ten digits or fewer: as fast as a float's text.
  if (char* end = ShortestTextBetween(x, low, high, out)) return end;
  const int exponent = x == 0.0 ? 0 : int(std::floor(std::log10(std::fabs(x))));
  for (int digits = 1; digits < 17; ++digits) {
    const double unit = std::pow(10.0, exponent - digits + 1);
    // The double nearest the decimal, far from the half-way points that
    // would round its text to the next decimal.
    const double rounded = std::nearbyint(x / unit) * unit;
    if (rounded > low && rounded < high)
      return std::to_chars(out, out + MaxValueTextLength, rounded, std::chars_format::general, digits).ptr;
  }
  return std::to_chars(out, out + MaxValueTextLength, x, std::chars_format::general, 17).ptr;
}

}  // namespace lumet
