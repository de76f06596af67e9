// The live view of a recording in real time: a window with a scrolling chart of
// every recorded channel, drawn on the run's thread between GetSamples calls.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/core/output_set.h"
#include "host/recording/plot_writer.h"
#include "host/recording/recording_sink.h"

namespace lumet {

class LiveView : public RecordingSink {
 public:
  // snapshot (may be null) receives the window's last picture as a PNG at
  // Finish; notice is told, in one line, when there is no display.
  LiveView(OutputFile* snapshot, std::function<void(const std::string&)> notice);
  ~LiveView() override;
  LiveView(const LiveView&) = delete;
  LiveView& operator=(const LiveView&) = delete;

  // Opens the window; without a display, tells notice and records without one
  // (a snapshot is then drawn offscreen at Finish).
  void Begin(const RecordingHeader& header) override;
  void WriteRows(int64_t firstRow, const float* values, int rows) override;
  void Finish(const ChannelFormulas& formulas) override;

  // Between two GetSamples calls: draws a frame unless one was drawn this tick
  // or rows are waiting (rowsDue), and looks for input. Closing the window asks
  // the run to stop as Ctrl-C does (SIGINT).
  void Between(bool rowsDue);

  bool HasWindow() const { return window_ != nullptr && !headless_; }
  int64_t FramesDrawn() const { return frames_; }

  // Seconds the chart shows at once (the whole run when shorter).
  static constexpr double ShownSeconds = 10.0;

 private:
  void Draw();             // into the window
  void DrawChart() const;  // into the current port

  OutputFile* snapshot_;
  std::function<void(const std::string&)> notice_;
  RecordingHeader header_;
  std::vector<TraceColumns> traces_;
  WindowRef window_ = nullptr;
  bool headless_ = false;
  bool changed_ = false;
  int panel_ = 0;
  int64_t shownRows_ = 0;   // rows across the chart
  int64_t firstShown_ = 0;  // the row at its left edge
  int64_t rows_ = 0;        // rows recorded so far
  uint32_t lastFrameTick_ = 0;
  int64_t frames_ = 0;
};

}  // namespace lumet
