// The live chart's frames: a background port with the still parts, copied
// into the window under the columns that changed before their traces are drawn.
#include "host/live/live_view_frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/plot/plot_axis.h"
#include "toolbox/framebuffer.h"
#include "toolbox/presenter.h"
#include "toolbox/quickdraw.h"

namespace lumet {

namespace {

constexpr int ScrollParts = 4;  // the chart moves by 1/ScrollParts of its width at a time

// Copies the columns left to right (all rows top to bottom) of one picture into another of the same size.
void CopyColumns(const toolbox::Framebuffer& from, toolbox::Framebuffer& to, int left, int right, int top, int bottom) {
  left = std::max(left, 0), top = std::max(top, 0);
  right = std::min({right, from.width - 1, to.width - 1});
  bottom = std::min({bottom, from.height - 1, to.height - 1});
  if (right < left) return;
  for (int y = top; y <= bottom; ++y)
    std::memcpy(&to.At(left, y), &from.pixels[size_t(y) * size_t(from.stride) + size_t(left)],
                size_t(right - left + 1) * sizeof(uint32_t));
}

toolbox::Framebuffer* CurrentPixels() {
  GrafPtr port = nullptr;
  GetPort(&port);
  return toolbox::GetPortFramebuffer(port);
}

}  // namespace

LiveViewFrame::~LiveViewFrame() {
  if (background_ != nullptr) toolbox::DisposeOffscreenPort(background_);
}

void LiveViewFrame::Begin(const RecordingHeader& header, int width, int height) {
  header_ = header;
  const double samplesPerSecond = double(SamplesPerSecond(header.sampleInterval));
  shownRows_ = std::min<int64_t>(std::max<int64_t>(header.plannedRows, 1), int64_t(ShownSeconds * samplesPerSecond));
  // Whole parts of the shown rows, so a scroll moves the columns by exactly one part.
  shownRows_ = (shownRows_ + ScrollParts - 1) / ScrollParts * ScrollParts;
  LayOut(width, height);
  traces_.assign(header.channels.size(), TraceColumns(layout_.traceColumns, shownRows_));
}

void LiveViewFrame::LayOut(int width, int height) {
  layout_ = LayOutChart(header_, width, height);
  // Whole parts of columns too, so the columns and the rows scroll together.
  layout_.traceColumns = std::max(ScrollParts, layout_.traceColumns / ScrollParts * ScrollParts);
  if (background_ != nullptr) toolbox::DisposeOffscreenPort(background_);
  background_ = toolbox::NewOffscreenPort(int16_t(layout_.width), int16_t(layout_.height));
  backgroundStale_ = wholeStale_ = true;
}

void LiveViewFrame::Resize(int width, int height) {
  LayOut(width, height);
  for (TraceColumns& trace : traces_) trace.Resample(layout_.traceColumns);
}

void LiveViewFrame::AddRows(int64_t firstRow, const float* values, int rows) {
  const size_t width = traces_.size();
  if (width == 0 || rows <= 0) return;
  const int64_t part = shownRows_ / ScrollParts;
  for (int r = 0; r < rows; ++r) {
    const int64_t row = firstRow + r;
    if (row >= firstShown_ + shownRows_) {
      const int64_t parts = (row - firstShown_ - shownRows_) / part + 1;
      for (TraceColumns& trace : traces_) trace.ShiftLeft(int(parts * (layout_.traceColumns / ScrollParts)));
      firstShown_ += parts * part;
      backgroundStale_ = wholeStale_ = true;  // the time axis moved
    }
    for (size_t c = 0; c < width; ++c) traces_[c].Add(row - firstShown_, values[size_t(r) * width + c]);
  }
  rows_ = firstRow + rows;
  dirtyFirst_ = std::min(dirtyFirst_, traces_[0].ColumnOf(firstRow - firstShown_));
  dirtyLast_ = std::max(dirtyLast_, traces_[0].ColumnOf(rows_ - 1 - firstShown_));
}

void LiveViewFrame::DrawBackground() {
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(background_);
  const double interval = header_.sampleInterval;
  DrawChartBackground(layout_, header_, double(firstShown_) * interval, double(shownRows_) * interval);
  SetPort(saved);
  backgroundStale_ = false;
}

std::string LiveViewFrame::Title() const {
  const double interval = header_.sampleInterval;
  return "Live: " + ShortNumber(double(rows_) * interval) + " s of " +
         ShortNumber(double(header_.plannedRows) * interval) + " s at " +
         ShortNumber(double(SamplesPerSecond(interval))) + " samples/s";
}

void LiveViewFrame::Draw(const std::string& note, FrameParts parts) {
  toolbox::Framebuffer* target = CurrentPixels();
  if (target == nullptr) return;
  if (parts == FrameParts::Title) {
    DrawChartTitle(layout_, Title(), note);
    toolbox::NoteDrawing();
    return;
  }
  if (backgroundStale_) DrawBackground();
  const toolbox::Framebuffer& still = *toolbox::GetPortFramebuffer(background_);
  if (parts == FrameParts::Whole || wholeStale_) {
    CopyColumns(still, *target, 0, layout_.width - 1, 0, layout_.height - 1);
    DrawChartTraces(layout_, header_, traces_, 0, layout_.traceColumns - 1);
  } else if (dirtyLast_ >= dirtyFirst_) {
    CopyColumns(still, *target, layout_.traceLeft + dirtyFirst_, layout_.traceLeft + dirtyLast_, layout_.firstPanelTop,
                layout_.axisTop - 1);
    DrawChartTraces(layout_, header_, traces_, dirtyFirst_, dirtyLast_);
  }
  DrawChartTitle(layout_, Title(), note);
  toolbox::NoteDrawing();
  wholeStale_ = false;
  dirtyFirst_ = INT_MAX, dirtyLast_ = -1;
}

std::string LiveViewFrame::Readout(Point local) const {
  const int column = local.h - layout_.traceLeft;
  if (column < 0 || column >= layout_.traceColumns) return "";
  for (size_t c = 0; c < traces_.size(); ++c) {
    if (local.v <= layout_.PanelTop(c) || local.v >= layout_.PanelBottom(c)) continue;
    const TraceColumns& trace = traces_[c];
    if (column >= trace.Columns() || !trace.Has(column)) return "";
    const ChannelScale& scale = header_.channels[c];
    const double time =
        (double(firstShown_) + double(column) * double(shownRows_) / trace.Columns()) * header_.sampleInterval;
    // Values to a thousandth of the range, times to a tenth of a millisecond.
    const double step = std::pow(10.0, std::floor(std::log10(std::fabs(scale.unitsPerConverter) / 1000.0)));
    auto rounded = [](double value, double to) { return ShortNumber(std::round(value / to) * to); };
    const std::string low = rounded(scale.centre + double(trace.Low(column)) * scale.unitsPerConverter, step);
    const std::string high = rounded(scale.centre + double(trace.High(column)) * scale.unitsPerConverter, step);
    std::string value = low == high ? low : low + " to " + high;
    if (!scale.units.empty()) value += " " + scale.units;
    return ChannelName(scale) + " at " + rounded(time, 1e-4) + " s: " + value;
  }
  return "";
}

}  // namespace lumet
