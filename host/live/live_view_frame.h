// The live view's chart as frames: the traces of the rows shown so far, laid
// out for the window's size, drawn into the current port one frame at a time,
// redrawing only the columns new rows reached unless the chart scrolled.
#pragma once

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/plot/plot_chart.h"
#include "toolbox/types.h"

namespace lumet {

// What a frame draws: the title line only (a paused chart), the columns rows
// reached since the last frame, or everything (the window lost its pixels).
enum class FrameParts { Title, Changes, Whole };

// The rows one picture of the chart spans: first at its left edge, end one
// past the last row recorded into it.
struct ShownRows {
  int64_t first = 0;
  int64_t end = 0;
};

class LiveViewFrame {
 public:
  LiveViewFrame() = default;
  ~LiveViewFrame();
  LiveViewFrame(const LiveViewFrame&) = delete;
  LiveViewFrame& operator=(const LiveViewFrame&) = delete;

  // Seconds the chart shows at once (the whole run when shorter).
  static constexpr double ShownSeconds = 10.0;
  // Minimum and maximum pairs kept per channel over the shown rows, finer than
  // any screen's columns, so the chart is drawn again at a new width from them.
  static constexpr int HistoryBins = 32768;
  // The chart moves by 1/ScrollParts of its width at a time.
  static constexpr int ScrollParts = 4;

  // Lays the chart out for width × height; measures its texts in the current port.
  void Begin(const RecordingHeader& header, int width, int height);
  // Lays it out again for a new size, the traces drawn again from the history.
  void Resize(int width, int height);
  // Rows × channels converter values, row-major, the first being row firstRow.
  void AddRows(int64_t firstRow, const float* values, int rows);
  // Draws into the current port (as large as the layout) the title line with
  // note at its right, and unless parts is Title the traces: all of them when
  // parts is Whole, after a new layout or a scroll, otherwise the columns rows
  // reached since the last frame. A frozen chart draws only its title line
  // unless it was laid out anew.
  void Draw(const std::string& note, FrameParts parts);

  // The picture stands still while rows go on arriving (a paused view);
  // thawed, the chart is drawn whole at the present.
  void Freeze();
  void Thaw();
  bool Frozen() const { return frozen_.has_value(); }
  // The rows the picture shows: the frozen ones while frozen.
  ShownRows Shown() const;

  // Whether the next frame has traces to draw.
  bool Changed() const { return wholeStale_ || (!Frozen() && dirtyLast_ >= dirtyFirst_); }
  const ChartLayout& Layout() const { return layout_; }
  // Rows across the chart, a multiple of ScrollParts.
  int64_t SpanRows() const { return shownRows_; }
  // What the picture shows at a point of the port: the channel, the time and
  // the value (or the values' span) of the column there; empty off the traces.
  std::string Readout(Point local) const;
  std::string Title() const;

 private:
  // The traces of one picture: the columns drawn and the finer history they
  // are drawn again from, over the shown rows from firstShown on.
  struct ChartSpan {
    std::vector<TraceColumns> columns;
    std::vector<TraceColumns> history;
    int64_t firstShown = 0;
    int64_t end = 0;
  };

  void LayOut(int width, int height);
  void DrawBackground(const ChartSpan& span);
  void ScrollTo(int64_t row);
  const ChartSpan& Picture() const { return frozen_ ? *frozen_ : live_; }

  RecordingHeader header_;
  ChartLayout layout_;
  ChartSpan live_;
  std::optional<ChartSpan> frozen_;
  int64_t shownRows_ = 1;         // rows across the chart
  GrafPtr background_ = nullptr;  // the still parts, drawn again when the layout or the time axis changes
  bool backgroundStale_ = true;
  int64_t backgroundFirst_ = -1;  // the first shown row the background's time axis was drawn for
  bool wholeStale_ = true;
  int dirtyFirst_ = INT_MAX, dirtyLast_ = -1;
};

}  // namespace lumet
