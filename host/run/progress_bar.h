// A progress bar for long recordings on a terminal's standard error: one line
// drawn over itself, cleared before anything else is printed.
#pragma once

#include <chrono>
#include <cstdint>

namespace lumet {

class ProgressBar {
 public:
  // Shows nothing unless enabled (the caller checks for a terminal).
  explicit ProgressBar(bool enabled);
  ~ProgressBar();  // ends the bar's line, as End does

  // Redraws at most ten times a second, and always at the last row.
  void Update(int64_t done, int64_t total);

  // Clears the bar's line and leaves the cursor at its start, so that the next
  // text printed begins a line of its own; a later Update draws the bar anew.
  // Does nothing while no bar is shown.
  void End();

 private:
  bool enabled_;
  bool shown_ = false;
  int width_ = 0;  // the characters of the bar's line as last drawn
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace lumet
