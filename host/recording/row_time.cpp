// Exact decimal row times.
#include "host/recording/row_time.h"

#include <charconv>
#include <cmath>

#include "host/recording/recording_sink.h"

namespace lumet {

RowTimeText::RowTimeText(double sampleInterval) : sampleInterval_(sampleInterval) {
  // Written as a negated test so that NaN is refused too. An early return leaves exact_ false, and
  // Format then uses the floating-point time.
  if (!(sampleInterval > 0) || !std::isfinite(sampleInterval)) return;
  const double nearest = std::round(1.0 / sampleInterval);
  // The interval must be exactly the double nearest to 1 ÷ rate; otherwise integer times would
  // belong to a slightly different rate.
  if (!(nearest >= 1 && nearest <= 1e12) || 1.0 / nearest != sampleInterval) return;
  int64_t rest = int64_t(nearest);
  int twos = 0;
  int fives = 0;
  while (rest % 2 == 0) rest /= 2, ++twos;
  while (rest % 5 == 0) rest /= 5, ++fives;
  if (rest != 1) return;
  // 1 / (2^a·5^b) = 2^(n−a)·5^(n−b) / 10^n with n = max(a, b).
  digits_ = twos > fives ? twos : fives;
  // For 2000 rows per second, 2^4·5^3, digits_ is 4, scale_ 10000 and multiplier_ 5, so row 9 is
  // 45 ÷ 10000.
  multiplier_ = 1;
  for (int i = 0; i < digits_; ++i) scale_ *= 10;
  for (int i = twos; i < digits_; ++i) multiplier_ *= 2;
  for (int i = fives; i < digits_; ++i) multiplier_ *= 5;
  exact_ = true;
}

size_t RowTimeText::Format(int64_t row, char* text) const {
  // exact_ is tested first because multiplier_ is 0 without it and the division would fail. The
  // last test keeps row × multiplier_ within 64 bits.
  if (!exact_ || row < 0 || row > INT64_MAX / multiplier_) {
    const auto result = std::to_chars(text, text + MaxLength, RowTime(row, sampleInterval_), std::chars_format::fixed);
    return size_t(result.ptr - text);
  }
  const int64_t scaled = row * multiplier_;
  const int64_t whole = scaled / scale_;
  char* end = std::to_chars(text, text + MaxLength, whole).ptr;
  int64_t fraction = scaled - whole * scale_;
  if (fraction == 0) return size_t(end - text);
  // The fraction's digits, then its trailing zeros dropped.
  int used = digits_;
  while (fraction % 10 == 0) fraction /= 10, --used;
  *end++ = '.';
  // Filled from the right so that leading zeros appear: 45 with four digits gives "0045", hence
  // 0.0045.
  for (int i = used - 1; i >= 0; --i) {
    end[i] = char('0' + fraction % 10);
    fraction /= 10;
  }
  return size_t(end + used - text);
}

}  // namespace lumet
