// The ring of newest rows: whole rows copied in at most two pieces per call.
#include "host/live/recent_rows.h"

#include <algorithm>
#include <cstring>

namespace lumet {

void RecentRows::Begin(size_t channels, int capacity) {
  channels_ = channels;
  capacity_ = std::max(capacity, 1);
  added_ = 0;
  ring_.assign(size_t(capacity_) * channels_, 0.0f);
}

void RecentRows::AddRows(const float* values, int rows) {
  if (channels_ == 0 || rows <= 0) return;
  // Only the newest capacity rows can stay.
  if (rows > capacity_) {
    values += size_t(rows - capacity_) * channels_;
    added_ += rows - capacity_;
    rows = capacity_;
  }
  while (rows > 0) {
    const int at = int(added_ % capacity_);
    const int piece = std::min(rows, capacity_ - at);
    std::memcpy(&ring_[size_t(at) * channels_], values, size_t(piece) * channels_ * sizeof(float));
    values += size_t(piece) * channels_;
    added_ += piece;
    rows -= piece;
  }
}

void RecentRows::Newest(size_t channel, int count, float* out) const {
  count = std::min(count, Held());
  if (channel >= channels_) return;
  for (int i = 0; i < count; ++i) {
    const int64_t row = added_ - count + i;
    out[i] = ring_[size_t(row % capacity_) * channels_ + channel];
  }
}

}  // namespace lumet
