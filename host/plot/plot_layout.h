// Where the chart's parts lie for a size: a strip of channel names and ranges,
// the value marks, one framed trace panel per channel and the time axis.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "host/sinks/recording_sink.h"

namespace lumet {

struct ChartLayout {
  int width = 0, height = 0;
  int stripLeft = 0;         // the channels' names and ranges, left of the value marks
  bool twoLineStrip = true;  // the range under the name (else after it)
  int traceLeft = 0;         // the first trace column, right of the frame's left edge
  int traceColumns = 0;      // columns of trace inside each frame
  int firstPanelTop = 0;     // the frame's top row of the first panel
  int panel = 0;             // a frame's height, its top and bottom rows included
  int panelStride = 0;       // from one panel's top to the next one's
  int axisTop = 0;           // the time axis line
  int titleBaseline = 0;

  int PanelTop(size_t channel) const { return firstPanelTop + int(channel) * panelStride; }
  int PanelBottom(size_t channel) const { return PanelTop(channel) + panel - 1; }
  int TraceRight() const { return traceLeft + traceColumns - 1; }  // the last trace column
  // The row of a converter value inside a panel: the frame's range ±1 lies a
  // few pixels inside its edges, so a trace at its range's ends stays visible.
  int RowOf(size_t channel, double converter) const;
};

// The name and the range text of a channel as the strip shows them (UTF-8).
std::string ChannelName(const ChannelScale& scale);
std::string ChannelRangeText(const ChannelScale& scale);

// The layout for a chart of the header's channels in width × height pixels
// (at least MinimumChartWidth × the least height for the channels).
ChartLayout LayOutChart(const RecordingHeader& header, int width, int height);
// The height the channels are drawn at by choice (each panel as tall as it
// reads well), and the least height they fit in.
int NaturalChartHeight(size_t channels);
int LeastChartHeight(size_t channels);
constexpr int MinimumChartWidth = 480;
// Pixels between a channel's name and its range on one line of the strip.
constexpr int StripTextGap = 6;

}  // namespace lumet
