// The live view: a window over the toolbox's presenter, a chart that scrolls by
// a quarter of its width when the newest row reaches its right edge.
#include "host/recording/live_view.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>

#include "host/recording/plot_axis.h"
#include "toolbox/clock.h"
#include "toolbox/events.h"
#include "toolbox/framebuffer.h"
#include "toolbox/pascal_text.h"
#include "toolbox/presenter.h"
#include "toolbox/quickdraw.h"
#include "toolbox/snapshot_writer.h"
#include "toolbox/windows.h"

namespace lumet {

namespace {
constexpr int MostWindowHeight = 900;
constexpr int ScrollParts = 4;  // the chart moves by 1/ScrollParts of its width at a time
}  // namespace

LiveView::LiveView(OutputFile* snapshot, std::function<void(const std::string&)> notice)
    : snapshot_(snapshot), notice_(std::move(notice)) {}

LiveView::~LiveView() {
  if (window_ != nullptr) {
    DisposeWindow(window_);
    toolbox::EndSession();
  }
}

void LiveView::Begin(const RecordingHeader& header) {
  header_ = header;
  const double samplesPerSecond = std::round(1.0 / header.sampleInterval);
  shownRows_ = std::min<int64_t>(std::max<int64_t>(header.plannedRows, 1), int64_t(ShownSeconds * samplesPerSecond));
  // Whole quarters of the shown rows, so a scroll moves the columns by exactly a quarter.
  shownRows_ = (shownRows_ + ScrollParts - 1) / ScrollParts * ScrollParts;
  traces_.assign(header.channels.size(), TraceColumns(ChartTraceColumns, shownRows_));
  panel_ = ChartPanelHeight(header.channels.size(), MostWindowHeight);

  std::string error;
  if (!toolbox::StartWindowSession("lumet record", &error)) {
    // The headless session it falls back to stands the tick clock still, which
    // a live run cannot wait on: no session at all, the real clock again (a
    // seeded run's microsecond count going on where it was), and the snapshot
    // drawn offscreen.
    toolbox::EndSession();
    UnsignedWide next{};
    if (header.seed) Microseconds(&next);
    UseRealClock();
    if (header.seed) UseCountingMicroseconds(next.lo);
    headless_ = true;
    if (notice_) notice_("no display for --view (" + error + "): recording without a window");
    return;
  }
  Rect bounds;
  SetRect(&bounds, 40, 40, int16_t(40 + ChartWidth), int16_t(40 + ChartHeight(header.channels.size(), panel_)));
  Str255 title;
  ToPascal("lumet record", title);
  window_ = NewCWindow(nullptr, &bounds, title, true, 0, reinterpret_cast<WindowRef>(-1), true, 0);
  changed_ = true;
  Draw();
}

void LiveView::WriteRows(int64_t firstRow, const float* values, int rows) {
  const size_t width = traces_.size();
  for (int r = 0; r < rows; ++r) {
    const int64_t row = firstRow + r;
    if (row >= firstShown_ + shownRows_) {
      const int64_t quarters = (row - firstShown_ - shownRows_) / (shownRows_ / ScrollParts) + 1;
      for (TraceColumns& trace : traces_) trace.ShiftLeft(int(quarters * (ChartTraceColumns / ScrollParts)));
      firstShown_ += quarters * (shownRows_ / ScrollParts);
    }
    for (size_t c = 0; c < width; ++c) traces_[c].Add(row - firstShown_, values[size_t(r) * width + c]);
  }
  rows_ = firstRow + rows;
  changed_ = changed_ || rows > 0;
}

void LiveView::DrawChart() const {
  const double interval = header_.sampleInterval;
  DrawRecordingChart(header_, traces_, double(firstShown_) * interval, double(shownRows_) * interval, panel_,
                     "Live: " + ShortNumber(double(rows_) * interval) + " s of " +
                         ShortNumber(double(header_.plannedRows) * interval) + " s at " +
                         ShortNumber(std::round(1.0 / interval)) + " samples/s");
}

void LiveView::Draw() {
  if (window_ == nullptr) return;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPortWindowPort(window_);
  DrawChart();
  SetPort(saved);
  changed_ = false;
  ++frames_;
}

void LiveView::Between(bool rowsDue) {
  if (window_ == nullptr) return;
  const uint32_t now = TickCount();
  if (changed_ && !rowsDue && now != lastFrameTick_) {
    lastFrameTick_ = now;
    Draw();
  }
  // Looking for input presents the frame; the window's close box arrives as Escape.
  EventRecord event{};
  while (GetNextEvent(keyDownMask, &event)) {
    if ((event.message & charCodeMask) == kEscapeCharCode) std::raise(SIGINT);
  }
}

void LiveView::Finish(const ChannelFormulas&) {
  if (snapshot_ != nullptr) {
    int error = 0;
    if (window_ != nullptr) {
      Draw();
      toolbox::PresentIfChanged();
      // The screen's picture goes into the snapshot's own temporary file.
      error = EIO;
      toolbox::SnapshotWriter previous = toolbox::SetSnapshotWriter(
          [this, &error](const toolbox::Framebuffer& frame, const std::string&, std::string&) {
            error = toolbox::WritePng(frame, snapshot_->Open());
            return error == 0;
          });
      toolbox::CaptureScreen(snapshot_->Path());
      toolbox::SetSnapshotWriter(std::move(previous));
    } else {
      GrafPtr port = toolbox::NewOffscreenPort(int16_t(ChartWidth), int16_t(ChartHeight(traces_.size(), panel_)));
      GrafPtr saved = nullptr;
      GetPort(&saved);
      SetPort(port);
      DrawChart();
      SetPort(saved);
      error = toolbox::WritePng(*toolbox::GetPortFramebuffer(port), snapshot_->Open());
      toolbox::DisposeOffscreenPort(port);
    }
    if (error != 0) snapshot_->Fail(error);
    snapshot_->Close();
  }
  if (window_ == nullptr) return;
  DisposeWindow(window_);
  window_ = nullptr;
  toolbox::EndSession();
}

}  // namespace lumet
