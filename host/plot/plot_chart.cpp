// The chart drawn with QuickDraw into the current port: names and ranges in a
// strip of their own, never over a trace; traces inside their frames, a few
// rows clear of the frame lines.
#include "host/plot/plot_chart.h"

#include <algorithm>
#include <cmath>

#include "host/drawing/channel_colours.h"
#include "host/plot/plot_axis.h"
#include "host/plot/plot_text.h"
#include "lumet/wire_codes.h"
#include "toolbox/quickdraw.h"
#include "toolbox/text.h"

namespace lumet {

namespace {

constexpr int PixelsPerValueMark = 24;  // the least room between two value marks
constexpr int PixelsPerTimeMark = 80;
constexpr int KeySize = 8;
constexpr int TitleNoteGap = 16;  // the least room between the title and the note after it

constexpr RGBColor White = ChartWhite, Ink = ChartInk;

// LineTo paints both end points, so a line whose ends are equal still leaves one pixel; a trace
// column with a single value depends on that.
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

// Marks at the range's ends and its middle as soon as a panel has room for their labels.
int ValueIntervals(int panel) { return panel >= 36 ? std::max(2, panel / PixelsPerValueMark) : 1; }

// The colour follows the channel's number, not its place in the header, so a channel keeps its
// colour whichever others are recorded beside it.
RGBColor ColourOf(const ChannelScale& scale) { return ChannelColour(int16_t(ChannelColourBase + scale.channel)); }

// The labels carry no unit because the axis name gives it. With 400 trace columns there may be 5
// intervals, so a span of 10 s from 0 is marked at 0, 2, 4 and so on to 10.
std::vector<AxisTick> TimeTicks(const ChartLayout& layout, double start, double span) {
  return AxisTicks(start, start + span, layout.traceColumns / PixelsPerTimeMark, "");
}

void ClipTo(int left, int top, int right, int bottom) {
  Rect clip;
  SetRect(&clip, int16_t(left), int16_t(top), int16_t(right), int16_t(bottom));
  ClipRect(&clip);
}

void ClipNowhere() { ClipTo(-32767, -32767, 32767, 32767); }

// top is the top row of the panel's frame. Font and size must already be set, for only the face
// changes here; it ends normal, with ink as the colour.
void DrawStrip(const ChartLayout& layout, const ChannelScale& scale, int top) {
  const RGBColor colour = ColourOf(scale);
  Rect key;
  SetRect(&key, int16_t(layout.stripLeft), int16_t(top + 5), int16_t(layout.stripLeft + KeySize),
          int16_t(top + 5 + KeySize));
  RGBForeColor(&colour);
  PaintRect(&key);
  RGBForeColor(&Ink);
  const int textLeft = layout.stripLeft + KeySize + 6;
  TextFace(bold);
  const std::string name = ToMacRoman(ChannelName(scale));
  DrawMacRomanAt(name, int16_t(textLeft), int16_t(top + 13), TextJustification::Left);
  // The range follows the name as wide as the bold face drew it.
  const int nameWidth = TextPixelWidth(name);
  TextFace(normal);
  if (layout.twoLineStrip)
    DrawLabel(ChannelRangeText(scale), textLeft, top + 27, TextJustification::Left);
  else
    DrawLabel(ChannelRangeText(scale), textLeft + nameWidth + StripTextGap, top + 13, TextJustification::Left);
}

}  // namespace

void UseChartPen() {
  PenNormal();
  RGBBackColor(&White);
  RGBForeColor(&Ink);
  TextFont(applFont);
  TextSize(PlotLabelSize);
  TextFace(normal);
}

void DrawChartLine(int h0, int v0, int h1, int v1) { DrawLine(h0, v0, h1, v1); }

// Erases the whole chart, title line and traces included, so it has to come before both of them.
void DrawChartBackground(const ChartLayout& layout, const RecordingHeader& header, double start, double span) {
  UseChartPen();
  Rect whole;
  SetRect(&whole, 0, 0, int16_t(layout.width), int16_t(layout.height));
  EraseRect(&whole);

  const int frameLeft = layout.traceLeft - 1, frameRight = layout.TraceRight() + 1;
  const RGBColor grid = ChannelColour(GridColour);
  const std::vector<AxisTick> timeTicks = TimeTicks(layout, start, span);
  // start falls on the first trace column and start + span on the last, hence the one less: with
  // 401 columns, the middle of the span is 200 columns in. A span of zero yields no ticks, so the
  // division is not reached.
  auto xFor = [&](double time) {
    return layout.traceLeft + int(std::lround((time - start) / span * (layout.traceColumns - 1)));
  };
  for (size_t c = 0; c < header.channels.size(); ++c) {
    const ChannelScale& scale = header.channels[c];
    const int top = layout.PanelTop(c), bottom = layout.PanelBottom(c);
    // The range shown is converter values -1 to +1. A negative unitsPerConverter turns its ends
    // round, and AxisTicks gives nothing unless low is below high, so they are put in order for
    // it.
    const double shownLow = scale.centre - scale.unitsPerConverter, shownHigh = scale.centre + scale.unitsPerConverter;
    const std::vector<AxisTick> valueTicks = AxisTicks(std::min(shownLow, shownHigh), std::max(shownLow, shownHigh),
                                                       ValueIntervals(layout.panel), scale.units);
    auto yFor = [&](double value) { return layout.RowOf(c, (value - scale.centre) / scale.unitsPerConverter); };
    for (const AxisTick& tick : valueTicks) {
      const int y = yFor(tick.value);
      if (y > top && y < bottom) DottedHorizontal(frameLeft + 1, frameRight - 1, y, grid);
    }
    for (const AxisTick& tick : timeTicks) {
      const int x = xFor(tick.value);
      if (x > frameLeft && x < frameRight) DottedVertical(x, top + 1, bottom - 1, grid);
    }
    RGBForeColor(&Ink);
    Rect frame;
    SetRect(&frame, int16_t(frameLeft), int16_t(top), int16_t(frameRight + 1), int16_t(bottom + 1));
    FrameRect(&frame);
    for (const AxisTick& tick : valueTicks) {
      const int y = yFor(tick.value);
      DrawLine(frameLeft - 4, y, frameLeft - 1, y);
      // Labels at the frame's edges stay inside the panel's height, clear of the next panel's.
      DrawLabel(tick.label, frameLeft - 7, std::clamp(y + 4, top + 8, bottom + 1), TextJustification::Right);
    }
    DrawStrip(layout, scale, top);
  }

  DrawChartAxis(layout, start, span, timeTicks, "time (s)");
}

// Uses the font and size already set on the port. The formula for the columns is the grid's, so
// the same ticks, start and span put the marks under the dotted lines.
void DrawChartAxis(const ChartLayout& layout, double start, double span, const std::vector<AxisTick>& ticks,
                   const std::string& name) {
  const int frameLeft = layout.traceLeft - 1, frameRight = layout.TraceRight() + 1;
  RGBForeColor(&Ink);
  DrawLine(frameLeft, layout.axisTop, frameRight, layout.axisTop);
  for (const AxisTick& tick : ticks) {
    const int x = layout.traceLeft + int(std::lround((tick.value - start) / span * (layout.traceColumns - 1)));
    DrawLine(x, layout.axisTop, x, layout.axisTop + 4);
    DrawLabel(tick.label, x, layout.axisTop + 17, TextJustification::Centre);
  }
  DrawLabel(name, frameRight, layout.axisTop + 34, TextJustification::Right);
}

// Only paints, erasing nothing, so columns drawn again need their ground cleared first. Traces and
// channels pair up by index, and a surplus of either is ignored.
void DrawChartTraces(const ChartLayout& layout, const RecordingHeader& header, const std::vector<TraceColumns>& traces,
                     int first, int last) {
  PenNormal();
  for (size_t c = 0; c < traces.size() && c < header.channels.size(); ++c) {
    const TraceColumns& trace = traces[c];
    const int top = layout.PanelTop(c), bottom = layout.PanelBottom(c);
    // Keeps the trace off the frame lines, also where a join starts from a neighbour's row that
    // was not clamped to the panel.
    ClipTo(layout.traceLeft, top + 1, layout.TraceRight() + 1, bottom);
    const RGBColor colour = ColourOf(header.channels[c]);
    RGBForeColor(&colour);
    // The limits allow an empty range: with 400 columns, first = 500 gives from 400 and to 399,
    // and nothing is drawn.
    const int from = std::clamp(first, 0, trace.Columns()), to = std::clamp(last, -1, trace.Columns() - 1);
    // Each column's span reaches the previous column's, so the trace has no gaps.
    bool previous = from > 0 && trace.Has(from - 1);
    int previousLow = previous ? layout.RowOf(c, trace.Low(from - 1)) : 0;
    int previousHigh = previous ? layout.RowOf(c, trace.High(from - 1)) : 0;
    for (int x = from; x <= to; ++x) {
      if (!trace.Has(x)) {
        previous = false;
        continue;
      }
      // Rows count downwards, so the high value has the smaller row. Values beyond the range are
      // held at the panel's edge.
      const int columnHigh = std::clamp(layout.RowOf(c, trace.High(x)), top + 1, bottom - 1);
      const int columnLow = std::clamp(layout.RowOf(c, trace.Low(x)), top + 1, bottom - 1);
      // If the previous column covered rows 40 to 50 and this one covers 60 to 70, the line runs
      // from 50 to 70; spans that overlap stay as they are.
      const int high = previous ? std::min(columnHigh, previousLow) : columnHigh;
      const int low = previous ? std::max(columnLow, previousHigh) : columnLow;
      DrawLine(layout.traceLeft + x, high, layout.traceLeft + x, low);
      previous = true;
      previousLow = columnLow;
      previousHigh = columnHigh;
    }
  }
  // Without this, later drawing such as the title would be cut to the last panel.
  ClipNowhere();
  RGBForeColor(&Ink);
}

void DrawChannelStrip(const ChartLayout& layout, const ChannelScale& scale, int top) { DrawStrip(layout, scale, top); }

// Sets font and colours itself and erases only its own line, so the title can change without a
// redraw of the panels.
void DrawChartTitle(const ChartLayout& layout, const std::string& title, const std::string& note) {
  RGBBackColor(&White);
  RGBForeColor(&Ink);
  TextFont(applFont);
  Rect line;
  SetRect(&line, 0, 0, int16_t(layout.width), int16_t(layout.firstPanelTop - 4));
  EraseRect(&line);
  TextSize(PlotTitleSize);
  TextFace(bold);
  DrawLabel(title, layout.traceLeft - 1, layout.titleBaseline, TextJustification::Left);
  // Measured while the bold face and title size are still set; the next two calls would change the
  // width.
  const int titleRight = layout.traceLeft - 1 + TextPixelWidth(ToMacRoman(title));
  TextFace(normal);
  TextSize(PlotLabelSize);
  // On a narrow chart the note is cut short of the title.
  if (!note.empty())
    DrawMacRomanAt(FitText(ToMacRoman(note), layout.TraceRight() + 1 - titleRight - TitleNoteGap),
                   int16_t(layout.TraceRight() + 1), int16_t(layout.titleBaseline), TextJustification::Right);
}

void DrawRecordingChart(const ChartLayout& layout, const RecordingHeader& header,
                        const std::vector<TraceColumns>& traces, double start, double span, const std::string& title) {
  DrawChartBackground(layout, header, start, span);
  DrawChartTraces(layout, header, traces, 0, layout.traceColumns - 1);
  DrawChartTitle(layout, title, "");
}

}  // namespace lumet
