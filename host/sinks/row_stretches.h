// Stretches of rows in which a channel had no value, or was clipped, as the
// outputs list them: stretches less than 0.1 s apart are one, the first ones kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lumet {

struct RowStretch {
  int channel = 0;  // index into the recording's channels
  int64_t start = 0;
  int64_t end = 0;      // one past the stretch's last row
  bool merged = false;  // several stretches close together, with rows outside between them
};

class RowStretches {
 public:
  // limit: stretches kept; further ones are only counted. mergeRows: stretches
  // fewer rows apart than this are one.
  RowStretches(size_t channels, int64_t mergeRows, size_t limit);

  // Row row of channel is inside a stretch or not; rows of a channel come in order.
  void Mark(size_t channel, int64_t row, bool inside) {
    if (inside) {
      if (open_[channel] < 0) open_[channel] = row;
    } else if (open_[channel] >= 0) {
      Close(channel, row);
    }
  }
  // Ends every stretch still open at row end (one past the last row recorded).
  void EndAt(int64_t end);

  const std::vector<RowStretch>& Kept() const { return kept_; }
  int64_t NotKept() const { return notKept_; }

 private:
  void Close(size_t channel, int64_t end);

  int64_t mergeRows_;
  size_t limit_;
  std::vector<int64_t> open_;  // per channel: first row of the open stretch, or -1
  std::vector<int> last_;      // per channel: index in kept_ of its latest stretch, or -1
  std::vector<RowStretch> kept_;
  int64_t notKept_ = 0;
};

// The time of a row as the nearest double to row ÷ rate (0.5005, not 0.5005000000000001).
double RowSeconds(int64_t row, double sampleInterval);

// "0.25 s to 0.5 s" for the rows of a stretch at the given interval.
std::string StretchTimes(const RowStretch& stretch, double sampleInterval);

}  // namespace lumet
