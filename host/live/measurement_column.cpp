// The measurement column: texts packed into lines beside each panel, cut to
// the column's width, on white ground so each refresh replaces the last.
#include "host/live/measurement_column.h"

#include <algorithm>
#include <cmath>

#include "host/plot/plot_axis.h"
#include "host/plot/plot_chart.h"
#include "host/plot/plot_text.h"
#include "toolbox/quickdraw.h"
#include "toolbox/text.h"

namespace lumet {

namespace {

constexpr int ColumnGap = 2;  // from the chart's right margin to the texts
constexpr int LineHeight = 13;
constexpr const char* ItemGap = "   ";  // between two texts on one line

// To a thousandth of the range, with the channel's units.
std::string InUnits(double value, const ChannelScale& scale) {
  const double step = std::pow(10.0, std::floor(std::log10(std::fabs(scale.unitsPerConverter) / 1000.0)));
  std::string text = ShortNumber(std::round(value / step) * step);
  if (!scale.units.empty()) text += " " + scale.units;
  return text;
}

std::string Frequency(double hertz) {
  const double step = std::pow(10.0, std::floor(std::log10(hertz)) - 3.0);
  return ShortNumber(std::round(hertz / step) * step) + " Hz";
}

}  // namespace

int MeasurementColumnFor(int windowWidth) {
  return std::clamp(windowWidth - MinimumChartWidth, 0, MeasurementColumnWidth);
}

std::vector<std::string> MeasurementTexts(const TraceMeasurements& measured, const ChannelScale& scale) {
  if (measured.count == 0) return std::vector<std::string>(6);
  return {"min " + InUnits(measured.minimum, scale),
          "max " + InUnits(measured.maximum, scale),
          "mean " + InUnits(measured.mean, scale),
          "rms " + InUnits(measured.rms, scale),
          "p-p " + InUnits(measured.PeakToPeak(), scale),
          measured.frequency ? "freq " + Frequency(*measured.frequency) : ""};
}

void DrawMeasurementColumn(const ChartLayout& layout, int right, const RecordingHeader& header,
                           const std::vector<TraceMeasurements>& measured, size_t first, size_t end) {
  const int left = layout.width + ColumnGap, width = right - left - 4;
  UseChartPen();
  const size_t channels = std::min(header.channels.size(), measured.size());
  end = std::min(end, channels);
  if (first >= end) return;
  // All of them on the whole height, so what the chart drew there at a greater
  // width goes too; some, on their own bands.
  Rect ground;
  if (first == 0 && end == channels)
    SetRect(&ground, int16_t(layout.width), 0, int16_t(right), int16_t(layout.height));
  else
    SetRect(&ground, int16_t(layout.width), int16_t(layout.PanelTop(first)), int16_t(right),
            int16_t(layout.PanelTop(end - 1) + layout.panelStride));
  EraseRect(&ground);
  if (width < 40) return;
  const int lines = std::max(1, (layout.panel + 2) / LineHeight);
  for (size_t c = first; c < end; ++c) {
    std::vector<std::string> texts = MeasurementTexts(measured[c], header.channels[c]);
    texts.erase(std::remove(texts.begin(), texts.end(), std::string()), texts.end());
    for (std::string& text : texts) text = ToMacRoman(text);
    // Greedy lines in reading order; when they do not all fit, the peak to
    // peak and the frequency lead.
    // With room for three lines, two texts a line at most, so the channels' columns line up.
    const size_t mostOnALine = lines >= 3 ? 2 : texts.size();
    auto pack = [&](const std::vector<std::string>& items) {
      std::vector<std::string> packed;
      size_t onLine = 0;
      for (const std::string& item : items) {
        if (!packed.empty() && onLine < mostOnALine && TextPixelWidth(packed.back() + ItemGap + item) <= width) {
          packed.back() += ItemGap + item;
          ++onLine;
        } else {
          packed.push_back(item);
          onLine = 1;
        }
      }
      return packed;
    };
    std::vector<std::string> packed = pack(texts);
    if (int(packed.size()) > lines && texts.size() >= 5) {
      std::rotate(texts.begin(), texts.begin() + 4, texts.end());
      packed = pack(texts);
    }
    const int top = layout.PanelTop(c);
    for (int line = 0; line < lines && line < int(packed.size()); ++line)
      DrawMacRomanAt(FitText(packed[size_t(line)], width), int16_t(left), int16_t(top + 11 + line * LineHeight),
                     TextJustification::Left);
  }
}

}  // namespace lumet
