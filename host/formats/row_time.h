// Row times as exact decimals. Every rate of the host is 2^a·5^b samples per
// second, so row k's time k ÷ rate is a decimal with at most max(a, b) digits
// after the point; it is computed in integers and printed as it is (0.0045,
// never 0.0045000000000000005).
#pragma once

#include <cstddef>
#include <cstdint>

namespace lumet {

class RowTimeText {
 public:
  // The rate is the nearest whole number to 1 ÷ sampleInterval; an interval
  // whose rate is not 2^a·5^b (none of the host's) falls back to the shortest
  // text of row × sampleInterval.
  explicit RowTimeText(double sampleInterval);

  // Writes row's time into text (room for 40 characters) and answers its
  // length. The row after the one formatted last costs an addition, any other
  // a division.
  size_t Format(int64_t row, char* text);

  static constexpr size_t MaxLength = 40;

 private:
  // Writes whole, then the digits_ digits of fraction (below scale_) without
  // their trailing zeros.
  size_t Write(int64_t whole, int64_t fraction, char* text) const;

  double sampleInterval_ = 0.0;
  bool exact_ = false;
  int digits_ = 0;             // decimals after the point
  int64_t multiplier_ = 0;     // row × multiplier_ = time × scale_
  int64_t scale_ = 1;          // 10^digits_
  int64_t lastExactRow_ = -1;  // rows beyond it overflow row × multiplier_
  // The row formatted last, as whole seconds and a fraction of scale_.
  int64_t lastRow_ = -2;
  int64_t lastWhole_ = 0;
  int64_t lastFraction_ = 0;
};

}  // namespace lumet
