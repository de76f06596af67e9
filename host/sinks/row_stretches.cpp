// Stretches of rows in which a channel had no value, or was clipped, as the
// outputs list them: stretches less than 0.1 s apart are one, the first ones kept.
#include "host/sinks/row_stretches.h"

#include <cmath>
#include <cstdio>

namespace lumet {

RowStretches::RowStretches(size_t channels, int64_t mergeRows, size_t limit)
    : mergeRows_(mergeRows), limit_(limit), open_(channels, -1), last_(channels, -1) {}

void RowStretches::Close(size_t channel, int64_t end) {
  const int64_t start = open_[channel];
  open_[channel] = -1;
  if (const int last = last_[channel]; last >= 0 && start - kept_[size_t(last)].end < mergeRows_) {
    kept_[size_t(last)].end = end;
    kept_[size_t(last)].merged = true;
  } else if (kept_.size() < limit_) {
    last_[channel] = int(kept_.size());
    kept_.push_back({int(channel), start, end, false});
  } else {
    ++notKept_;
  }
}

void RowStretches::EndAt(int64_t end) {
  for (size_t c = 0; c < open_.size(); ++c)
    if (open_[c] >= 0) Close(c, end);
}

double RowSeconds(int64_t row, double sampleInterval) {
  return double(row) / double(std::llround(1.0 / sampleInterval));
}

std::string StretchTimes(const RowStretch& stretch, double sampleInterval) {
  char text[80];
  std::snprintf(text, sizeof(text), "%.9g s to %.9g s", RowSeconds(stretch.start, sampleInterval),
                RowSeconds(stretch.end, sampleInterval));
  return text;
}

}  // namespace lumet
