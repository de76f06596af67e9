// A progress bar for long recordings on a terminal's standard error.
#include "host/run/progress_bar.h"

#include <cstdio>
#include <string>

namespace lumet {

namespace {
constexpr int BarWidth = 40;
}

ProgressBar::ProgressBar(bool enabled) : enabled_(enabled) {}

ProgressBar::~ProgressBar() { End(); }

void ProgressBar::Update(int64_t done, int64_t total) {
  if (!enabled_ || total <= 0) return;
  const auto now = std::chrono::steady_clock::now();
  if (shown_ && now - last_ < std::chrono::milliseconds(100) && done < total) return;
  last_ = now;
  shown_ = true;
  const int filled = int(done * BarWidth / total);
  std::string bar(size_t(filled), '#');
  bar.resize(BarWidth, '.');
  char line[160];
  width_ = std::snprintf(line, sizeof line, "[%s] %3d%% %lld/%lld rows", bar.c_str(), int(done * 100 / total),
                         (long long)done, (long long)total);
  std::fprintf(stderr, "\r%s", line);
  std::fflush(stderr);
}

void ProgressBar::End() {
  if (!shown_) return;
  shown_ = false;
  // Blanks rather than an erase sequence: any terminal clears the line this way.
  std::fprintf(stderr, "\r%*s\r", width_, "");
  std::fflush(stderr);
}

}  // namespace lumet
