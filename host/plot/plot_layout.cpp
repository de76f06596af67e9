// The chart's layout: the strip's width from the longest name or range text,
// the panels sharing the height left by the title and the time axis.
#include "host/plot/plot_layout.h"

#include <algorithm>
#include <cmath>

#include "host/drawing/text_drawing.h"
#include "host/plot/plot_axis.h"
#include "host/plot/plot_text.h"
#include "lumet/wire_codes.h"
#include "toolbox/quickdraw.h"
#include "toolbox/text.h"

namespace lumet {

namespace {

constexpr int TopMargin = 30;     // the title's line
constexpr int BottomMargin = 44;  // the time axis and its labels
constexpr int PanelGap = 14;      // between panels that have room for it
constexpr int LeastPanelGap = 4;  // between the smallest
constexpr int RightMargin = 24;
constexpr int StripMargin = 8;
constexpr int KeySpace = 14;    // the colour key and the room after it
constexpr int ValueMarks = 64;  // the value labels between the strip and the frame
constexpr int TraceInset = 3;   // rows between the frame and the range's ends
constexpr int LeastPanel = 14;
constexpr int TwoLinePanel = 30;  // the least panel that holds name and range on two lines

int NaturalPanel(size_t channels) { return std::clamp(int(640 / std::max<size_t>(channels, 1)), 60, 140); }

// The gap shrinks with the panels, a fifth of their stride, so many channels fit a small screen.
int GapFor(int stride) { return std::clamp(stride / 5, LeastPanelGap, PanelGap); }

}  // namespace

int ChartLayout::RowOf(size_t channel, double converter) const {
  const int top = PanelTop(channel) + TraceInset, bottom = PanelBottom(channel) - TraceInset;
  const double fraction = (1.0 - converter) / 2.0;
  return top + int(std::lround(fraction * (bottom - top)));
}

std::string ChannelName(const ChannelScale& scale) { return "Channel " + std::to_string(scale.channel); }

std::string ChannelRangeText(const ChannelScale& scale) {
  const std::string unit = scale.units.empty() ? "" : " " + scale.units;
  if (!scale.explicitRange) return "\u00B1" + ShortNumber(scale.unitsPerConverter) + unit;
  const double top = scale.centre + NominalTop * scale.unitsPerConverter;
  const double bottom = scale.centre - NominalTop * scale.unitsPerConverter;
  return ShortNumber(bottom) + " to " + ShortNumber(top) + unit;
}

int NaturalChartHeight(size_t channels) {
  return TopMargin + int(std::max<size_t>(channels, 1)) * (NaturalPanel(channels) + PanelGap) + BottomMargin;
}

int LeastChartHeight(size_t channels) {
  return TopMargin + int(std::max<size_t>(channels, 1)) * (LeastPanel + LeastPanelGap) + BottomMargin;
}

ChartLayout LayOutChart(const RecordingHeader& header, int width, int height) {
  const size_t channels = std::max<size_t>(header.channels.size(), 1);
  ChartLayout layout;
  layout.width = std::max(width, MinimumChartWidth);
  layout.height = std::max(height, LeastChartHeight(channels));
  layout.titleBaseline = 19;
  layout.firstPanelTop = TopMargin;
  layout.panelStride = (layout.height - TopMargin - BottomMargin) / int(channels);
  const int gap = GapFor(layout.panelStride);
  layout.panel = std::min(layout.panelStride - gap, NaturalPanel(channels) + PanelGap * 4);
  layout.panelStride = std::min(layout.panelStride, layout.panel + gap);
  layout.twoLineStrip = layout.panel >= TwoLinePanel;
  layout.axisTop = layout.PanelTop(channels - 1) + layout.panel + 4;

  // The strip is as wide as its longest text, in the bold face the names use.
  TextFont(applFont);
  TextSize(PlotLabelSize);
  TextFace(bold);
  int longest = 0;
  for (const ChannelScale& scale : header.channels) {
    const int name = TextPixelWidth(ToMacRoman(ChannelName(scale)));
    const int range = TextPixelWidth(ToMacRoman(ChannelRangeText(scale)));
    longest = std::max(longest, layout.twoLineStrip ? std::max(name, range) : name + StripTextGap + range);
  }
  TextFace(normal);
  layout.stripLeft = StripMargin;
  const int frameLeft = StripMargin + KeySpace + longest + ValueMarks;
  layout.traceLeft = frameLeft + 1;
  layout.traceColumns = std::max(16, layout.width - RightMargin - layout.traceLeft);
  return layout;
}

}  // namespace lumet
