// The recording's plot: every channel as a trace over time, each in its own
// panel with its range and units, drawn with QuickDraw in an offscreen port
// and written as a PNG when the run ends. Keeps a minimum and maximum per pixel
// column, so memory stays flat however long the run.
#include "host/recording/plot_writer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "host/drawing/channel_colours.h"
#include "host/drawing/text_drawing.h"
#include "host/recording/plot_axis.h"
#include "lumet/wire_codes.h"
#include "toolbox/mac_roman.h"
#include "toolbox/quickdraw.h"
#include "toolbox/text.h"

namespace lumet {

namespace {

constexpr int PlotWidth = ChartWidth;
constexpr int LeftMargin = 80;
constexpr int RightMargin = 24;
constexpr int TopMargin = 30;
constexpr int BottomMargin = 44;
constexpr int PanelGap = 14;
constexpr int TraceWidth = PlotWidth - LeftMargin - RightMargin;
static_assert(TraceWidth == ChartTraceColumns);
constexpr int LabelSize = 11;
constexpr int TitleSize = 12;
constexpr int PixelsPerValueMark = 24;  // the least room between two value marks
constexpr int PixelsPerTimeMark = 80;
constexpr double PanelTopValue = 1.0;  // converter value at a panel's top edge

constexpr RGBColor White{0xFFFF, 0xFFFF, 0xFFFF};
constexpr RGBColor Ink{0x2828, 0x2828, 0x2828};

int PanelHeight(size_t channels) { return std::clamp(int(640 / std::max<size_t>(channels, 1)), 60, 140); }

// Labels are drawn in Mac Roman; a character it lacks shows as '?'.
std::string ToMacRoman(const std::string& utf8) {
  std::string out;
  for (size_t position = 0; position < utf8.size();) {
    char32_t character;
    if (!DecodeUtf8(utf8, position, character)) {
      ++position;
      out.push_back('?');
      continue;
    }
    const int byte = UnicodeToMacRoman(character);
    out.push_back(byte < 0 ? '?' : char(byte));
  }
  return out;
}

void DrawLabel(const std::string& utf8, int h, int v, TextJustification justification) {
  DrawMacRomanAt(ToMacRoman(utf8), int16_t(h), int16_t(v), justification);
}

void DrawLine(int h0, int v0, int h1, int v1) {
  MoveTo(int16_t(h0), int16_t(v0));
  LineTo(int16_t(h1), int16_t(v1));
}

// Every other pixel of a line along one axis, in the given colour.
void DottedHorizontal(int left, int right, int v, const RGBColor& colour) {
  for (int h = left; h <= right; h += 2) SetCPixel(int16_t(h), int16_t(v), &colour);
}
void DottedVertical(int h, int top, int bottom, const RGBColor& colour) {
  for (int v = top; v <= bottom; v += 2) SetCPixel(int16_t(h), int16_t(v), &colour);
}

// What a channel's panel says of its range: ±full scale for a range of the
// host's, bottom to top for an explicit one.
std::string RangeText(const ChannelScale& scale) {
  const std::string unit = scale.units.empty() ? "" : " " + scale.units;
  if (!scale.explicitRange) return "\u00B1" + ShortNumber(scale.unitsPerConverter) + unit;
  const double top = scale.centre + NominalTop * scale.unitsPerConverter;
  const double bottom = scale.centre - NominalTop * scale.unitsPerConverter;
  return ShortNumber(bottom) + " to " + ShortNumber(top) + unit;
}

// An offscreen port that is the current port for as long as it lives.
class PlotPort {
 public:
  PlotPort(int width, int height) : port_(toolbox::NewOffscreenPort(int16_t(width), int16_t(height))) {
    GetPort(&saved_);
    SetPort(port_);
  }
  ~PlotPort() {
    SetPort(saved_);
    toolbox::DisposeOffscreenPort(port_);
  }
  PlotPort(const PlotPort&) = delete;
  PlotPort& operator=(const PlotPort&) = delete;
  const toolbox::Framebuffer& Pixels() const { return *toolbox::GetPortFramebuffer(port_); }

 private:
  GrafPtr port_;
  GrafPtr saved_ = nullptr;
};

}  // namespace

TraceColumns::TraceColumns(int columns, int64_t plannedRows)
    : plannedRows_(std::max<int64_t>(plannedRows, 1)),
      low_(size_t(columns), std::numeric_limits<float>::infinity()),
      high_(size_t(columns), -std::numeric_limits<float>::infinity()) {}

void TraceColumns::ShiftLeft(int columns) {
  const size_t by = size_t(std::clamp(columns, 0, Columns()));
  std::move(low_.begin() + std::ptrdiff_t(by), low_.end(), low_.begin());
  std::move(high_.begin() + std::ptrdiff_t(by), high_.end(), high_.begin());
  std::fill(low_.end() - std::ptrdiff_t(by), low_.end(), std::numeric_limits<float>::infinity());
  std::fill(high_.end() - std::ptrdiff_t(by), high_.end(), -std::numeric_limits<float>::infinity());
}

void TraceColumns::Add(int64_t row, float value) {
  if (IsOutOfBand(value) || !std::isfinite(value)) return;
  const int column = int(std::min<int64_t>(row * int64_t(low_.size()) / plannedRows_, int64_t(low_.size()) - 1));
  low_[size_t(column)] = std::min(low_[size_t(column)], value);
  high_[size_t(column)] = std::max(high_[size_t(column)], value);
}

PlotWriter::PlotWriter(OutputFile& output) : output_(output) {}

void PlotWriter::Begin(const RecordingHeader& header) {
  header_ = header;
  traces_.assign(header.channels.size(), TraceColumns(TraceWidth, header.plannedRows));
}

void PlotWriter::WriteRows(int64_t firstRow, const float* values, int rows) {
  const size_t width = traces_.size();
  for (int r = 0; r < rows; ++r) {
    for (size_t c = 0; c < width; ++c) traces_[c].Add(firstRow + r, values[size_t(r) * width + c]);
  }
}

int ChartHeight(size_t channels, int panel) { return TopMargin + int(channels) * (panel + PanelGap) + BottomMargin; }

int ChartPanelHeight(size_t channels, int mostHeight) {
  const int fits = (mostHeight - TopMargin - BottomMargin) / int(std::max<size_t>(channels, 1)) - PanelGap;
  return std::max(12, std::min(PanelHeight(channels), fits));
}

void DrawRecordingChart(const RecordingHeader& header_, const std::vector<TraceColumns>& traces_, double start,
                        double span, int panel, const std::string& title) {
  const size_t channels = traces_.size();
  const int height = ChartHeight(channels, panel);
  PenNormal();
  RGBBackColor(&White);
  RGBForeColor(&Ink);
  TextFont(applFont);
  Rect whole;
  SetRect(&whole, 0, 0, int16_t(PlotWidth), int16_t(height));
  EraseRect(&whole);

  const int right = LeftMargin + TraceWidth;
  const RGBColor grid = ChannelColour(GridColour);
  const std::vector<AxisTick> timeTicks = AxisTicks(start, start + span, TraceWidth / PixelsPerTimeMark, "");
  auto xFor = [&](double time) { return LeftMargin + int(std::lround((time - start) / span * (TraceWidth - 1))); };

  TextSize(TitleSize);
  TextFace(bold);
  DrawLabel(title, LeftMargin, 19, TextJustification::Left);
  TextFace(normal);
  TextSize(LabelSize);

  for (size_t c = 0; c < channels; ++c) {
    const ChannelScale& scale = header_.channels[c];
    const int top = TopMargin + int(c) * (panel + PanelGap);
    const int bottom = top + panel;  // the frame's last row
    auto yFor = [&](double converter) {
      const double fraction = (PanelTopValue - converter) / (2.0 * PanelTopValue);
      return top + int(std::lround(fraction * panel));
    };
    const RGBColor colour = ChannelColour(int16_t(ChannelColourBase + scale.channel));

    // Grid: a dotted line at each round value of the shown span and at each time mark.
    const double shownLow = scale.centre - PanelTopValue * scale.unitsPerConverter;
    const double shownHigh = scale.centre + PanelTopValue * scale.unitsPerConverter;
    const std::vector<AxisTick> valueTicks = AxisTicks(std::min(shownLow, shownHigh), std::max(shownLow, shownHigh),
                                                       panel / PixelsPerValueMark, scale.units);
    for (const AxisTick& tick : valueTicks) {
      const int y = yFor((tick.value - scale.centre) / scale.unitsPerConverter);
      if (y > top && y < bottom) DottedHorizontal(LeftMargin + 1, right - 1, y, grid);
    }
    for (const AxisTick& tick : timeTicks) {
      const int x = xFor(tick.value);
      if (x > LeftMargin && x < right) DottedVertical(x, top + 1, bottom - 1, grid);
    }

    // The trace: each column's span, joined to the previous column's, inside the frame.
    Rect inside;
    SetRect(&inside, int16_t(LeftMargin + 1), int16_t(top + 1), int16_t(right), int16_t(bottom));
    ClipRect(&inside);
    RGBForeColor(&colour);
    const TraceColumns& trace = traces_[c];
    bool previous = false;
    int previousLow = 0, previousHigh = 0;
    for (int x = 0; x < trace.Columns(); ++x) {
      if (!trace.Has(x)) {
        previous = false;
        continue;
      }
      const int columnHigh = std::clamp(yFor(trace.High(x)), top + 1, bottom - 1);
      const int columnLow = std::clamp(yFor(trace.Low(x)), top + 1, bottom - 1);
      const int high = previous ? std::min(columnHigh, previousLow) : columnHigh;
      const int low = previous ? std::max(columnLow, previousHigh) : columnLow;
      DrawLine(LeftMargin + x, high, LeftMargin + x, low);
      previous = true;
      previousLow = columnLow;
      previousHigh = columnHigh;
    }
    Rect everywhere;
    SetRect(&everywhere, -32767, -32767, 32767, 32767);
    ClipRect(&everywhere);

    // Frame and value marks in ink.
    RGBForeColor(&Ink);
    Rect frame;
    SetRect(&frame, int16_t(LeftMargin), int16_t(top), int16_t(right + 1), int16_t(bottom + 1));
    FrameRect(&frame);
    for (const AxisTick& tick : valueTicks) {
      const int y = yFor((tick.value - scale.centre) / scale.unitsPerConverter);
      DrawLine(LeftMargin - 4, y, LeftMargin - 1, y);
      // Labels at the frame's edges stay inside the panel's height, clear of the next panel's.
      DrawLabel(tick.label, LeftMargin - 7, std::clamp(y + 4, top + 8, bottom), TextJustification::Right);
    }

    // The channel's name and range over its trace, on a white ground.
    const std::string name = ToMacRoman("Channel " + std::to_string(scale.channel) + "  " + RangeText(scale));
    TextFace(bold);
    Rect ground;
    SetRect(&ground, int16_t(LeftMargin + 3), int16_t(top + 3), int16_t(LeftMargin + 11 + TextPixelWidth(name)),
            int16_t(top + 18));
    EraseRect(&ground);
    RGBForeColor(&colour);
    DrawMacRomanAt(name, int16_t(LeftMargin + 7), int16_t(top + 14), TextJustification::Left);
    TextFace(normal);
    RGBForeColor(&Ink);
  }

  // The time axis under the last panel.
  const int axis = height - BottomMargin + 4;
  DrawLine(LeftMargin, axis, right, axis);
  for (const AxisTick& tick : timeTicks) {
    const int x = xFor(tick.value);
    DrawLine(x, axis, x, axis + 4);
    DrawLabel(tick.label, x, axis + 17, TextJustification::Centre);
  }
  DrawLabel("time (s)", right, axis + 34, TextJustification::Right);
}

toolbox::Framebuffer PlotWriter::Render() const {
  const int panel = PanelHeight(traces_.size());
  PlotPort port(PlotWidth, ChartHeight(traces_.size(), panel));
  const double duration = double(header_.plannedRows) * header_.sampleInterval;
  DrawRecordingChart(
      header_, traces_, 0.0, duration, panel,
      "Recording: " + ShortNumber(duration) + " s at " + ShortNumber(1.0 / header_.sampleInterval) + " samples/s");
  return port.Pixels();
}

void PlotWriter::Finish(const ChannelFormulas&) {
  if (const int error = toolbox::WritePng(Render(), output_.Open())) output_.Fail(error);
  output_.Close();
}

}  // namespace lumet
