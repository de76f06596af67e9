// The live view: a resizable window over the toolbox's presenter, centred and
// sized to fit the screen, showing the live chart; Space pauses its drawing,
// M and F show the measurements and the spectrum, the pointer reads a trace,
// Escape or the close box ask the run to stop.
#include "host/live/live_view.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <csignal>

#include "host/plot/plot_port.h"
#include "host/plot/plot_writer.h"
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

// Room the window manager's frame takes around the content (title bar, borders).
constexpr int FrameAllowanceWidth = 16, FrameAllowanceHeight = 48;
constexpr int OffscreenHeight = 700;  // the chart's height without a display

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
  std::string error;
  if (!toolbox::StartWindowSession("lumet record", &error)) {
    RecordWithoutView(error.empty() ? std::string("no display") : error);
    PlotPort measuring(1, 1);
    frame_.Begin(header, ChartWidth, std::min(OffscreenHeight, NaturalChartHeight(header.channels.size())));
    return;
  }
  // As large as the chart reads well, as far as the screen has room.
  Rect usable;
  GetAvailableWindowPositioningBounds(nullptr, &usable);
  const int roomWidth = usable.right - usable.left - FrameAllowanceWidth;
  const int roomHeight = usable.bottom - usable.top - FrameAllowanceHeight;
  const size_t channels = header.channels.size();
  const int width = std::max(MinimumChartWidth, std::min(ChartWidth, roomWidth));
  const int height = std::max(LeastChartHeight(channels), std::min(NaturalChartHeight(channels), roomHeight));
  Rect bounds;
  SetRect(&bounds, int16_t(usable.left), int16_t(usable.top), int16_t(usable.left + width),
          int16_t(usable.top + height));
  Str255 title;
  ToPascal("lumet record", title);
  window_ = NewCWindow(nullptr, &bounds, title, true, documentProc, reinterpret_cast<WindowRef>(-1), true, 0);
  const HISize least{float(MinimumChartWidth), float(LeastChartHeight(channels))};
  SetWindowResizeLimits(window_, &least, nullptr);
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPortWindowPort(window_);
  frame_.Begin(header, width, height);
  instruments_.Begin(header, frame_.SpanRows(), LiveViewFrame::ScrollParts);
  SetPort(saved);
  Draw(FrameParts::Whole);
}

// The session ends and the run goes on with the view's rows kept for the
// snapshot, drawn offscreen. The headless session a failed window session
// falls back to stands the tick clock still, which a live run cannot wait on:
// the real clock again, a seeded run's microsecond count going on where it was.
void LiveView::RecordWithoutView(const std::string& why) {
  if (window_ != nullptr) DisposeWindow(window_);
  window_ = nullptr;
  toolbox::EndSession();
  UnsignedWide next{};
  if (header_.seed) Microseconds(&next);
  UseRealClock();
  if (header_.seed) UseCountingMicroseconds(next.lo);
  if (notice_) notice_(why + ": recording without the view");
}

void LiveView::WriteRows(int64_t firstRow, const float* values, int rows) {
  frame_.AddRows(firstRow, values, rows);
  instruments_.AddRows(firstRow, values, rows);
}

std::string LiveView::Note() const {
  const std::string reading = readout_.empty() ? instruments_.Description() : readout_;
  if (Paused()) return reading.empty() ? "paused" : "paused   " + reading;
  return reading;
}

void LiveView::Draw(FrameParts parts) {
  if (window_ == nullptr) return;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPortWindowPort(window_);
  // A window resized by the person is drawn anew at its new size, and so is
  // the chart when the measurements take their room beside it or give it back.
  Rect content;
  GetWindowPortBounds(window_, &content);
  const ChartLayout& layout = frame_.Layout();
  const int chartWidth = content.right - instruments_.RightColumn(content.right);
  if (chartWidth != layout.width || content.bottom != layout.height) {
    frame_.Resize(chartWidth, content.bottom);
    parts = FrameParts::Whole;
  }
  if (instruments_.SpectrumShown())
    DrawChartTitle(layout, frame_.Title(), Note());  // the spectrum in the chart's place, below
  else
    frame_.Draw(Note(), parts);
  if (parts != FrameParts::Title) DrawTraceOverlays(content.right, parts == FrameParts::Whole);
  SetPort(saved);
  noteChanged_ = false;
}

// What is drawn beside or in place of the traces, in the window's port: the
// measurements right of the chart and the spectrum view.
void LiveView::DrawTraceOverlays(int windowWidth, bool whole) {
  instruments_.Draw(frame_.Layout(), windowWidth, TickCount(), whole);
}

void LiveView::TakeWindowEvents() {
  // Every event is taken, so none left at the queue's head holds back the next.
  EventRecord event{};
  while (GetNextEvent(everyEvent, &event)) {
    switch (event.what) {
      case updateEvt:
        // The window's pixels were lost (it was shown or resized): all of it again.
        BeginUpdate(window_);
        Draw(FrameParts::Whole);
        EndUpdate(window_);
        break;
      case keyDown:
      case autoKey:
        TakeKey(uint8_t(event.message & charCodeMask));
        break;
      default:
        break;  // key-ups, clicks and the rest: the pointer is read as it stands
    }
    if (closed_) return;
  }
}

void LiveView::TakeKey(uint8_t character) {
  if (character == kEscapeCharCode) closed_ = true;
  if (character == ' ') TogglePause();
  const int lower = std::tolower(character);
  if (lower == 'm') instruments_.ToggleMeasurements();
  if (lower == 'f') instruments_.ToggleSpectrum();
  // Either takes or gives back room of the chart's: all of the view again.
  if (lower == 'm' || lower == 'f') Draw(FrameParts::Whole);
}

// Paused, the picture stands still and the readout reads it; resumed, the
// chart is drawn at the present.
void LiveView::TogglePause() {
  if (Paused())
    frame_.Thaw();
  else
    frame_.Freeze();
  instruments_.Hold(Paused());
  noteChanged_ = true;
}

// The pointer over a trace: its time and value in the title line.
void LiveView::ReadPointer() {
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPortWindowPort(window_);
  Point mouse;
  GetMouse(&mouse);
  SetPort(saved);
  std::string readout =
      instruments_.SpectrumShown() ? instruments_.Readout(frame_.Layout(), mouse) : frame_.Readout(mouse);
  if (readout != readout_) {
    readout_ = std::move(readout);
    noteChanged_ = true;
  }
}

void LiveView::Between(bool rowsDue) {
  if (window_ == nullptr || closed_) return;
  if (const char* lost = toolbox::CurrentPresenter().Lost()) {
    RecordWithoutView(std::string(lost) + " was lost");
    return;
  }
  TakeWindowEvents();
  if (closed_) return;
  ReadPointer();
  const uint32_t now = TickCount();
  const bool due = noteChanged_ || frame_.Changed() || instruments_.Due(now);
  if (due && !rowsDue && now != lastFrameTick_) {
    lastFrameTick_ = now;
    // Paused, only the title line changes unless the window was laid out anew.
    Draw(frame_.Changed() ? FrameParts::Changes : FrameParts::Title);
    toolbox::PresentIfChanged();
  }
}

void LiveView::Finish(const ChannelFormulas&) {
  if (const char* lost = toolbox::CurrentPresenter().Lost(); lost != nullptr && window_ != nullptr)
    RecordWithoutView(std::string(lost) + " was lost");
  if (snapshot_ != nullptr) {
    int error = 0;
    if (window_ != nullptr) {
      // The last frame as shown, at the window's size: a paused chart stays as it stood.
      if (!closed_) Draw(FrameParts::Changes);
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
      const ChartLayout& layout = frame_.Layout();
      PlotPort port(layout.width, layout.height);
      frame_.Draw("", FrameParts::Whole);
      error = toolbox::WritePng(port.Pixels(), snapshot_->Open());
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
