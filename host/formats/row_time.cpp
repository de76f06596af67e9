// Exact decimal row times.
#include "host/formats/row_time.h"

#include <charconv>
#include <cmath>

#include "host/sinks/recording_sink.h"

namespace lumet {

RowTimeText::RowTimeText(double sampleInterval) : sampleInterval_(sampleInterval) {
  // Whole rates from 1 to 10^12 per second.
  if (!(sampleInterval >= 1e-12 && sampleInterval <= 1.0)) return;
  const int64_t rate = SamplesPerSecond(sampleInterval);
  if (1.0 / double(rate) != sampleInterval) return;
  int64_t rest = rate;
  int twos = 0;
  int fives = 0;
  while (rest % 2 == 0) rest /= 2, ++twos;
  while (rest % 5 == 0) rest /= 5, ++fives;
  if (rest != 1) return;
  // 1 / (2^a·5^b) = 2^(n−a)·5^(n−b) / 10^n with n = max(a, b).
  digits_ = twos > fives ? twos : fives;
  multiplier_ = 1;
  for (int i = 0; i < digits_; ++i) scale_ *= 10;
  for (int i = twos; i < digits_; ++i) multiplier_ *= 2;
  for (int i = fives; i < digits_; ++i) multiplier_ *= 5;
  lastExactRow_ = INT64_MAX / multiplier_;
  exact_ = true;
}

size_t RowTimeText::Format(int64_t row, char* text) {
  if (!exact_ || row < 0 || row > lastExactRow_) {
    const auto result = std::to_chars(text, text + MaxLength, RowTime(row, sampleInterval_), std::chars_format::fixed);
    return size_t(result.ptr - text);
  }
  if (row == lastRow_ + 1) {
    lastFraction_ += multiplier_;
    while (lastFraction_ >= scale_) lastFraction_ -= scale_, ++lastWhole_;
  } else {
    const int64_t scaled = row * multiplier_;
    lastWhole_ = scaled / scale_;
    lastFraction_ = scaled - lastWhole_ * scale_;
  }
  lastRow_ = row;
  return Write(lastWhole_, lastFraction_, text);
}

size_t RowTimeText::Write(int64_t whole, int64_t fraction, char* text) const {
  // Whole seconds below 2^32 and fractions of at most nine digits are written
  // in 32-bit arithmetic, which is what i386 does quickly.
  char* end = whole <= int64_t(UINT32_MAX) ? std::to_chars(text, text + MaxLength, uint32_t(whole)).ptr
                                           : std::to_chars(text, text + MaxLength, whole).ptr;
  if (fraction == 0) return size_t(end - text);
  *end++ = '.';
  if (digits_ <= 9) {
    uint32_t rest = uint32_t(fraction);
    for (int i = digits_ - 1; i >= 0; --i) {
      end[i] = char('0' + rest % 10);
      rest /= 10;
    }
  } else {
    int64_t rest = fraction;
    for (int i = digits_ - 1; i >= 0; --i) {
      end[i] = char('0' + rest % 10);
      rest /= 10;
    }
  }
  // The fraction is not 0, so a digit other than 0 ends it.
  end += digits_;
  while (end[-1] == '0') --end;
  return size_t(end - text);
}

}  // namespace lumet
