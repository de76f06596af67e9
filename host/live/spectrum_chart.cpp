// The spectrum view drawn whole at each refresh: the still parts are few, and
// the spectrum refreshes a few times a second at most.
#include "host/live/spectrum_chart.h"

#include <algorithm>
#include <cmath>

#include "host/drawing/channel_colours.h"
#include "host/plot/plot_axis.h"
#include "host/plot/plot_chart.h"
#include "host/plot/plot_text.h"
#include "toolbox/quickdraw.h"
#include "toolbox/text.h"

namespace lumet {

namespace {

// Each refresh erases the chart area and builds it again panel by panel: dotted grid, frame, level
// marks, channel strip, then the trace and its peak. Levels become rows through RowOfLevel and
// frequencies become columns on one linear scale, 0 Hz at the first trace column and half the rate
// at the last. ColumnLevel gives the level for a column both to the drawing and to the pointer's
// reading, so the text agrees with the trace. Nothing is kept between calls except the port's own
// state, whose clip each drawn trace narrows and then opens again.
constexpr int PixelsPerLevelMark = 24;
constexpr int PixelsPerFrequencyMark = 80;

// The panel row of a level: 0 dB on the range's top, ShownFloor on its bottom.
int RowOfLevel(const ChartLayout& layout, size_t channel, double level) {
  // The clamped level runs from 1 at 0 dB through 0 at half of ShownFloor to -1 at ShownFloor, so
  // a level outside the range stays on the panel's edge.
  return layout.RowOf(channel, 1.0 - 2.0 * std::clamp(level, ShownFloor, 0.0) / ShownFloor);
}

double HalfRate(double samplesPerSecond) { return samplesPerSecond / 2.0; }

// A frequency to a tenth of the bins' spacing.
std::string FrequencyText(double hertz, double binWidth) {
  // The step is a tenth of the spacing, lowered to a power of ten: bins 2.5 Hz apart give 0.25,
  // hence steps of 0.1 Hz. The spacing must be above zero for the logarithm.
  const double step = std::pow(10.0, std::floor(std::log10(binWidth / 10.0)));
  return ShortNumber(std::round(hertz / step) * step) + " Hz";
}

std::string LevelText(double level) { return ShortNumber(std::round(level * 10.0) / 10.0) + " dB"; }

void DrawPeak(const ChartLayout& layout, size_t channel, const ChannelSpectrum& spectrum, double samplesPerSecond) {
  const int bins = int(spectrum.levels.size());
  // The bins include both 0 Hz and half the rate, so there is one gap fewer than bins: 1025 bins
  // at 48000 rows a second lie 24000 / 1024 = 23.4 Hz apart.
  const double binWidth = HalfRate(samplesPerSecond) / std::max(1, bins - 1);
  const int x = layout.traceLeft +
                int(std::lround(spectrum.peak.frequency / HalfRate(samplesPerSecond) * (layout.traceColumns - 1)));
  const int y = RowOfLevel(layout, channel, spectrum.peak.level);
  // A small mark over the peak, and its reading beside it at the panel's top.
  RGBForeColor(&ChartInk);
  DrawChartLine(x - 3, y - 6, x + 3, y - 6);
  DrawChartLine(x - 2, y - 5, x + 2, y - 5);
  DrawChartLine(x, y - 4, x, y - 3);
  const std::string label =
      ToMacRoman(FrequencyText(spectrum.peak.frequency, binWidth) + "  " + LevelText(spectrum.peak.level));
  const int width = TextPixelWidth(label);
  // With the right edge at 500 and a label 90 wide, a peak at 402 still has its label on the
  // right; at 403 it flips to the left, starting at 305.
  const bool right = x + 8 + width <= layout.TraceRight();
  const int left = right ? x + 8 : std::max(layout.traceLeft + 2, x - 8 - width);
  const int top = layout.PanelTop(channel);
  Rect behind;
  // The ground keeps the grid and the trace from running through the text, so the label must come
  // after both. Its bottom stops at the panel's in a low panel.
  SetRect(&behind, int16_t(left - 2), int16_t(top + 1), int16_t(left + width + 2),
          int16_t(std::min(top + 14, layout.PanelBottom(channel))));
  EraseRect(&behind);
  DrawMacRomanAt(label, int16_t(left), int16_t(top + 11), TextJustification::Left);
}

}  // namespace

double ColumnLevel(const std::vector<float>& levels, int column, int columns) {
  const int bins = int(levels.size());
  if (bins == 0) return ShownFloor;
  if (bins == 1 || columns <= 1) return levels[0];
  // The column's centre in bins, with half a column's width to either side. With 1025 bins on 257
  // columns, column 10 is centred on bin 40 and covers 38 to 42; neighbours share their edge bin,
  // so no narrow peak is lost between columns.
  const double at = double(column) * (bins - 1) / (columns - 1);
  const double half = double(bins - 1) / (columns - 1) / 2.0;
  const int first = std::max(0, int(std::ceil(at - half))), last = std::min(bins - 1, int(std::floor(at + half)));
  if (first <= last) return *std::max_element(levels.begin() + first, levels.begin() + last + 1);
  // Here the columns are finer than the bins and none falls inside this one. With 5 bins on 9
  // columns, column 1 sits at 0.5 and takes the average of bins 0 and 1. The limit keeps below + 1
  // inside the array.
  const int below = std::min(bins - 2, int(std::floor(at)));
  const double part = at - below;
  return levels[size_t(below)] * (1.0 - part) + levels[size_t(below + 1)] * part;
}

void DrawSpectrumChart(const ChartLayout& layout, const RecordingHeader& header,
                       const std::vector<ChannelSpectrum>& spectra, double samplesPerSecond) {
  UseChartPen();
  Rect whole;
  SetRect(&whole, 0, int16_t(layout.firstPanelTop - 4), int16_t(layout.width), int16_t(layout.height));
  EraseRect(&whole);
  const int frameLeft = layout.traceLeft - 1, frameRight = layout.TraceRight() + 1;
  const double top = HalfRate(samplesPerSecond);
  const std::vector<AxisTick> frequencyTicks = AxisTicks(0.0, top, layout.traceColumns / PixelsPerFrequencyMark, "");
  auto xFor = [&](double hertz) {
    return layout.traceLeft + int(std::lround(hertz / top * (layout.traceColumns - 1)));
  };
  // A panel 96 high asks for 4 intervals and one of 36 for 2; lower ones ask for a single interval
  // so the labels do not crowd.
  const int levelIntervals = layout.panel >= 36 ? std::max(2, layout.panel / PixelsPerLevelMark) : 1;
  const std::vector<AxisTick> levelTicks = AxisTicks(ShownFloor, 0.0, levelIntervals, "dB");
  const RGBColor grid = ChannelColour(GridColour);
  for (size_t c = 0; c < header.channels.size(); ++c) {
    const int panelTop = layout.PanelTop(c), panelBottom = layout.PanelBottom(c);
    for (const AxisTick& tick : levelTicks) {
      const int y = RowOfLevel(layout, c, tick.value);
      // Every second pixel makes the dotted line; a mark on the frame's own rows is skipped.
      for (int h = frameLeft + 1; h < frameRight && y > panelTop && y < panelBottom; h += 2)
        SetCPixel(int16_t(h), int16_t(y), &grid);
    }
    for (const AxisTick& tick : frequencyTicks) {
      const int x = xFor(tick.value);
      for (int v = panelTop + 1; v < panelBottom && x > frameLeft && x < frameRight; v += 2)
        SetCPixel(int16_t(x), int16_t(v), &grid);
    }
    RGBForeColor(&ChartInk);
    Rect frame;
    // QuickDraw leaves out a rectangle's right and bottom edges, so the added 1 puts the frame on
    // frameRight and panelBottom, just outside the trace columns.
    SetRect(&frame, int16_t(frameLeft), int16_t(panelTop), int16_t(frameRight + 1), int16_t(panelBottom + 1));
    FrameRect(&frame);
    for (const AxisTick& tick : levelTicks) {
      const int y = RowOfLevel(layout, c, tick.value);
      DrawChartLine(frameLeft - 4, y, frameLeft - 1, y);
      DrawLabel(tick.label, frameLeft - 7, std::clamp(y + 4, panelTop + 8, panelBottom + 1), TextJustification::Right);
    }
    DrawChannelStrip(layout, header.channels[c], panelTop);
    // A channel without a spectrum keeps its empty panel. Leaving here is before the clip is
    // narrowed, so there is nothing to undo.
    if (c >= spectra.size() || spectra[c].levels.empty()) continue;
    const ChannelSpectrum& spectrum = spectra[c];
    Rect inside;
    SetRect(&inside, int16_t(layout.traceLeft), int16_t(panelTop + 1), int16_t(frameRight), int16_t(panelBottom));
    ClipRect(&inside);
    const RGBColor colour = ChannelColour(int16_t(ChannelColourBase + header.channels[c].channel));
    RGBForeColor(&colour);
    for (int x = 0; x < layout.traceColumns; ++x) {
      const int y = RowOfLevel(layout, c, ColumnLevel(spectrum.levels, x, layout.traceColumns));
      // Without this move the first line would start wherever the pen was left.
      if (x == 0) MoveTo(int16_t(layout.traceLeft), int16_t(y));
      LineTo(int16_t(layout.traceLeft + x), int16_t(y));
    }
    if (spectrum.peak.bin > 0) DrawPeak(layout, c, spectrum, samplesPerSecond);
    // The clip must be opened before the next panel and the axis, or they would be cut to this
    // one. It is opened fully, not put back to what the caller had.
    SetRect(&inside, -32767, -32767, 32767, 32767);
    ClipRect(&inside);
  }
  DrawChartAxis(layout, 0.0, top, frequencyTicks, "frequency (Hz)");
}

std::string SpectrumReadout(const ChartLayout& layout, const RecordingHeader& header,
                            const std::vector<ChannelSpectrum>& spectra, double samplesPerSecond, Point local) {
  const int column = local.h - layout.traceLeft;
  if (column < 0 || column >= layout.traceColumns) return "";
  for (size_t c = 0; c < header.channels.size() && c < spectra.size(); ++c) {
    if (local.v <= layout.PanelTop(c) || local.v >= layout.PanelBottom(c)) continue;
    const std::vector<float>& levels = spectra[c].levels;
    if (levels.empty()) return "";
    const double binWidth = HalfRate(samplesPerSecond) / std::max<size_t>(1, levels.size() - 1);
    // The inverse of the drawing's scale: at 48000 rows a second on 641 columns, column 160 reads
    // 24000 × 160 / 640 = 6000 Hz.
    const double hertz = HalfRate(samplesPerSecond) * column / std::max(1, layout.traceColumns - 1);
    return ChannelName(header.channels[c]) + " at " + FrequencyText(hertz, binWidth) + ": " +
           LevelText(ColumnLevel(levels, column, layout.traceColumns));
  }
  return "";
}

}  // namespace lumet
