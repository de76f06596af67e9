// A progress bar for long recordings on a terminal's standard error.
#pragma once

#include <chrono>
#include <cstdint>

namespace lumet {

class ProgressBar {
 public:
  // Shows nothing unless enabled (the caller checks for a terminal).
  explicit ProgressBar(bool enabled);
  ~ProgressBar();  // clears the bar

  // Redraws at most ten times a second.
  void Update(int64_t done, int64_t total);

 private:
  bool enabled_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace lumet
