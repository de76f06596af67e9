// The newest rows of a run, kept in a ring of a fixed number of rows, so the
// spectrum can read each channel's last samples whenever it is drawn.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumet {

class RecentRows {
 public:
  // Room for capacity rows of channels values each; forgets what it held.
  void Begin(size_t channels, int capacity);
  // Rows × channels values, row-major.
  void AddRows(const float* values, int rows);
  // Rows held: those added, up to the capacity.
  int Held() const { return int(std::min<int64_t>(added_, capacity_)); }
  int Capacity() const { return capacity_; }
  // The channel's newest count values (at most Held()), oldest first.
  void Newest(size_t channel, int count, float* out) const;

 private:
  size_t channels_ = 0;
  int capacity_ = 0;
  int64_t added_ = 0;
  std::vector<float> ring_;  // capacity_ rows; row added_ goes to added_ % capacity_
};

}  // namespace lumet
