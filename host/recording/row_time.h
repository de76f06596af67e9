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

  // Writes row's time into text (room for 40 characters) and answers its length.
  size_t Format(int64_t row, char* text) const;

  static constexpr size_t MaxLength = 40;

 private:
  double sampleInterval_ = 0.0;
  bool exact_ = false;
  int digits_ = 0;          // decimals after the point
  int64_t multiplier_ = 0;  // row × multiplier_ = time × scale_
  int64_t scale_ = 1;       // 10^digits_
};

}  // namespace lumet
