// The live chart's frames: a background port with the still parts, copied
// into the window under the columns that changed before their traces are drawn.
#include "host/live/live_view_frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "host/plot/plot_axis.h"
#include "host/sinks/channel_scale.h"
#include "toolbox/framebuffer.h"
#include "toolbox/presenter.h"
#include "toolbox/quickdraw.h"

namespace lumet {

namespace {

// Copies the columns left to right (all rows top to bottom) of one picture into another of the same size.
void CopyColumns(const toolbox::Framebuffer& from, toolbox::Framebuffer& to, int left, int right, int top, int bottom) {
  // The edges are inclusive, so they stop at width - 1 and height - 1 of the smaller picture;
  // memcpy checks no bounds itself.
  left = std::max(left, 0), top = std::max(top, 0);
  right = std::min({right, from.width - 1, to.width - 1});
  bottom = std::min({bottom, from.height - 1, to.height - 1});
  // Needed before the copy: a negative count would turn into a huge size_t. An empty range of rows
  // needs no such test, as the loop then does not run.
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
  shownRows_ = int64_t(ShownSeconds * samplesPerSecond);
  // A planned run shorter than the chart fills it.
  if (header.plannedRows > 0) shownRows_ = std::min(shownRows_, header.plannedRows);
  // Whole parts of the shown rows, so a scroll moves the columns by exactly one part.
  shownRows_ = (std::max<int64_t>(shownRows_, 1) + ScrollParts - 1) / ScrollParts * ScrollParts;
  LayOut(width, height);
  // At most one bin per row. ScrollTo moves the bins by bins / ScrollParts for each part, so their
  // count has to be a multiple of ScrollParts; shownRows_ was rounded up to one above.
  const int bins = int(std::min<int64_t>(shownRows_, HistoryBins));
  live_ = ChartSpan{};
  live_.columns.assign(header.channels.size(), TraceColumns(layout_.traceColumns, shownRows_));
  live_.history.assign(header.channels.size(), TraceColumns(bins, shownRows_));
  frozen_.reset();
}

void LiveViewFrame::LayOut(int width, int height) {
  layout_ = LayOutChart(header_, width, height);
  // Whole parts of columns too, so the columns and the rows scroll together.
  layout_.traceColumns = std::max(ScrollParts, layout_.traceColumns / ScrollParts * ScrollParts);
  // The port belongs to this object and is remade at each layout. Its new pixels are blank to the
  // chart, so both flags are set: Draw repaints the background first, then copies all of it.
  if (background_ != nullptr) toolbox::DisposeOffscreenPort(background_);
  background_ = toolbox::NewOffscreenPort(int16_t(layout_.width), int16_t(layout_.height));
  backgroundStale_ = wholeStale_ = true;
}

// A column's low and high cannot be split among narrower columns, so the columns are worked out
// again from the history bins, whose count does not depend on the window. The frozen span is
// rebuilt too, so a paused chart keeps its rows at the new size.
void LiveViewFrame::Resize(int width, int height) {
  LayOut(width, height);
  for (ChartSpan* span : {&live_, frozen_ ? &*frozen_ : nullptr}) {
    if (span == nullptr) continue;
    for (size_t c = 0; c < span->columns.size(); ++c)
      span->columns[c] = span->history[c].Coarsened(layout_.traceColumns, shownRows_);
  }
}

// Expects a row at or past the end of the span, and moves by the fewest whole parts that bring it
// in. With 1000 rows shown in parts of 100 from row 0, row 1250 gives 250 / 100 + 1 = 3 parts: the
// span becomes 300 to 1299.
void LiveViewFrame::ScrollTo(int64_t row) {
  const int64_t part = shownRows_ / ScrollParts;
  const int64_t parts = (row - live_.firstShown - shownRows_) / part + 1;
  for (TraceColumns& trace : live_.columns) trace.ShiftLeft(int(parts * (layout_.traceColumns / ScrollParts)));
  const int bins = live_.history.empty() ? 0 : live_.history[0].Columns();
  for (TraceColumns& trace : live_.history) trace.ShiftLeft(int(parts * (bins / ScrollParts)));
  live_.firstShown += parts * part;
  if (!Frozen()) wholeStale_ = true;  // the time axis moved
}

// Rows go into live_ even while frozen, so the chart is up to date when it thaws.
void LiveViewFrame::AddRows(int64_t firstRow, const float* values, int rows) {
  const size_t width = live_.columns.size();
  if (width == 0 || rows <= 0) return;
  // The first channel's columns and bins stand for all channels, which share the same counts and
  // are shifted together.
  const TraceColumns& columns = live_.columns[0];
  const TraceColumns& bins = live_.history[0];
  for (int r = 0; r < rows;) {
    const int64_t row = firstRow + r;
    if (row >= live_.firstShown + shownRows_) ScrollTo(row);
    // The rows from here that share one column and one bin: each channel's
    // span over them goes into both at once.
    const int64_t inSpan = row - live_.firstShown;
    const int column = columns.ColumnOf(inSpan), bin = bins.ColumnOf(inSpan);
    // If a column starts every 10 rows and a bin every 4, a run from row 9 stops at 10, where the
    // column ends, though its bin lasts to 12. The cap at shownRows_ makes the next row scroll
    // first.
    const int64_t runEnd = std::min({columns.FirstRowOf(column + 1), bins.FirstRowOf(bin + 1), shownRows_});
    const int run = int(std::min<int64_t>(runEnd - inSpan, rows - r));
    const float* first = values + size_t(r) * width;
    for (size_t c = 0; c < width; ++c) {
      // The span starts inverted, so the first good value sets both ends; a run without one
      // reaches Merge still inverted.
      float low = std::numeric_limits<float>::infinity(), high = -low;
      for (int k = 0; k < run; ++k) {
        const float value = first[size_t(k) * width + c];
        // An infinity let through would stretch the column's span without limit.
        if (IsOutOfBand(value) || !std::isfinite(value)) continue;
        low = std::min(low, value), high = std::max(high, value);
      }
      live_.columns[c].Merge(column, low, high);
      live_.history[c].Merge(bin, low, high);
    }
    // At least one row forward, so an empty run cannot hold the loop in place.
    r += std::max(run, 1);
  }
  live_.end = firstRow + rows;
  // The range grows over several calls until Draw empties it. After a scroll, wholeStale_ has the
  // whole chart drawn and the range is not read; while frozen, Thaw sees to that.
  dirtyFirst_ = std::min(dirtyFirst_, columns.ColumnOf(firstRow - live_.firstShown));
  dirtyLast_ = std::max(dirtyLast_, columns.ColumnOf(live_.end - 1 - live_.firstShown));
}

void LiveViewFrame::Freeze() {
  // A full copy, history included, because Resize rebuilds from it. A second call keeps the first
  // copy.
  if (!frozen_) frozen_ = live_;
}

void LiveViewFrame::Thaw() {
  if (!frozen_) return;
  frozen_.reset();
  wholeStale_ = true;
}

ShownRows LiveViewFrame::Shown() const { return ShownRows{Picture().firstShown, Picture().end}; }

void LiveViewFrame::DrawBackground(const ChartSpan& span) {
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(background_);
  const double interval = header_.sampleInterval;
  DrawChartBackground(layout_, header_, double(span.firstShown) * interval, double(shownRows_) * interval);
  SetPort(saved);
  backgroundStale_ = false;
  backgroundFirst_ = span.firstShown;
}

std::string LiveViewFrame::Title() const {
  const double interval = header_.sampleInterval;
  const std::string planned =
      header_.plannedRows > 0 ? " of " + ShortNumber(double(header_.plannedRows) * interval) + " s" : "";
  // The time comes from live_, so it goes on counting while the picture is frozen.
  return "Live: " + ShortNumber(double(live_.end) * interval) + " s" + planned + " at " +
         ShortNumber(double(SamplesPerSecond(interval))) + " samples/s";
}

void LiveViewFrame::Draw(const std::string& note, FrameParts parts) {
  toolbox::Framebuffer* target = CurrentPixels();
  if (target == nullptr) return;
  // This path leaves the dirty range and the stale flags alone, so a later draw still catches up.
  // A frozen chart gets past it only when laid out anew or asked for whole.
  if (parts == FrameParts::Title || (Frozen() && !wholeStale_ && parts != FrameParts::Whole)) {
    DrawChartTitle(layout_, Title(), note);
    toolbox::NoteDrawing();
    return;
  }
  const ChartSpan& span = Picture();
  if (backgroundStale_ || backgroundFirst_ != span.firstShown) DrawBackground(span);
  const toolbox::Framebuffer& still = *toolbox::GetPortFramebuffer(background_);
  if (parts == FrameParts::Whole || wholeStale_) {
    CopyColumns(still, *target, 0, layout_.width - 1, 0, layout_.height - 1);
    DrawChartTraces(layout_, header_, span.columns, 0, layout_.traceColumns - 1);
  } else if (dirtyLast_ >= dirtyFirst_) {
    // Copying the background wipes the old traces from these columns before they are drawn again.
    // Dirty columns count from the trace area's left edge, hence traceLeft.
    CopyColumns(still, *target, layout_.traceLeft + dirtyFirst_, layout_.traceLeft + dirtyLast_, layout_.firstPanelTop,
                layout_.axisTop - 1);
    DrawChartTraces(layout_, header_, span.columns, dirtyFirst_, dirtyLast_);
  }
  DrawChartTitle(layout_, Title(), note);
  toolbox::NoteDrawing();
  wholeStale_ = false;
  // An empty range, first above last, which the next min and max in AddRows replace with real
  // columns.
  dirtyFirst_ = INT_MAX, dirtyLast_ = -1;
}

std::string LiveViewFrame::Readout(Point local) const {
  const int column = local.h - layout_.traceLeft;
  if (column < 0 || column >= layout_.traceColumns) return "";
  const ChartSpan& span = Picture();
  for (size_t c = 0; c < span.columns.size(); ++c) {
    if (local.v <= layout_.PanelTop(c) || local.v >= layout_.PanelBottom(c)) continue;
    const TraceColumns& trace = span.columns[c];
    if (column >= trace.Columns() || !trace.Has(column)) return "";
    const ChannelScale& scale = header_.channels[c];
    const double time =
        (double(span.firstShown) + double(column) * double(shownRows_) / trace.Columns()) * header_.sampleInterval;
    // Values to a thousandth of the range, times to a tenth of a millisecond.
    const double step = std::pow(10.0, std::floor(std::log10(std::fabs(scale.unitsPerConverter) / 1000.0)));
    // For 2.5 units per converter unit, 0.0025 goes down to a step of 0.001, and 1.23456 becomes
    // 1.235.
    auto rounded = [](double value, double to) { return ShortNumber(std::round(value / to) * to); };
    const std::string low = rounded(scale.centre + double(trace.Low(column)) * scale.unitsPerConverter, step);
    const std::string high = rounded(scale.centre + double(trace.High(column)) * scale.unitsPerConverter, step);
    // Compared as rounded text, so a spread too small to show reads as one value.
    std::string value = low == high ? low : low + " to " + high;
    if (!scale.units.empty()) value += " " + scale.units;
    return ChannelName(scale) + " at " + rounded(time, 1e-4) + " s: " + value;
  }
  return "";
}

}  // namespace lumet
