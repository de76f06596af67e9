// The live view's chart as frames: the traces of the rows shown so far, laid
// out for the window's size, drawn into the current port one frame at a time,
// redrawing only the columns new rows reached unless the chart scrolled.
#pragma once

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "host/plot/plot_chart.h"
#include "toolbox/types.h"

namespace lumet {

// What a frame draws: the title line only (a paused chart), the columns rows
// reached since the last frame, or everything (the window lost its pixels).
enum class FrameParts { Title, Changes, Whole };

class LiveViewFrame {
 public:
  LiveViewFrame() = default;
  ~LiveViewFrame();
  LiveViewFrame(const LiveViewFrame&) = delete;
  LiveViewFrame& operator=(const LiveViewFrame&) = delete;

  // Seconds the chart shows at once (the whole run when shorter).
  static constexpr double ShownSeconds = 10.0;

  // Lays the chart out for width × height; measures its texts in the current port.
  void Begin(const RecordingHeader& header, int width, int height);
  // Lays it out again for a new size, keeping what the traces hold.
  void Resize(int width, int height);
  // Rows × channels converter values, row-major, the first being row firstRow.
  void AddRows(int64_t firstRow, const float* values, int rows);
  // Draws into the current port (as large as the layout) the title line with
  // note at its right, and unless parts is Title the traces: all of them when
  // parts is Whole, after a new layout or a scroll, otherwise the columns rows
  // reached since the last frame.
  void Draw(const std::string& note, FrameParts parts);

  // Whether rows came since the last frame.
  bool Changed() const { return dirtyLast_ >= dirtyFirst_ || wholeStale_; }
  const ChartLayout& Layout() const { return layout_; }
  // What the chart shows at a point of the port: the channel, the time and the
  // value (or the values' span) of the column there; empty off the traces.
  std::string Readout(Point local) const;
  std::string Title() const;

 private:
  void LayOut(int width, int height);
  void DrawBackground();

  RecordingHeader header_;
  ChartLayout layout_;
  std::vector<TraceColumns> traces_;
  int64_t shownRows_ = 1;         // rows across the chart
  int64_t firstShown_ = 0;        // the row at its left edge
  int64_t rows_ = 0;              // rows recorded so far
  GrafPtr background_ = nullptr;  // the still parts, drawn again when the layout or the time axis changes
  bool backgroundStale_ = true;
  bool wholeStale_ = true;
  int dirtyFirst_ = INT_MAX, dirtyLast_ = -1;
};

}  // namespace lumet
