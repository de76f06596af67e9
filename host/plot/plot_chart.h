// Drawing the chart the plot and the live view share, in parts the live view
// can redraw alone: the still parts (strip, frames, grid, value marks, time
// axis), the traces of some columns, and the title line.
#pragma once

#include <string>
#include <vector>

#include "host/plot/plot_axis.h"
#include "host/plot/plot_layout.h"
#include "host/plot/plot_traces.h"

namespace lumet {

// The chart's ground and ink.
constexpr RGBColor ChartWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr RGBColor ChartInk{0x2828, 0x2828, 0x2828};
// The current port set to draw as the chart does: a plain pen, ink on white, the labels' font.
void UseChartPen();
// A line between two points in the current pen.
void DrawChartLine(int h0, int v0, int h1, int v1);

// Into the current port: white ground, for each channel its key, name and
// range in the strip, its frame, grid dots and 1-2-5 value marks in its units,
// and the time axis from start over span seconds.
void DrawChartBackground(const ChartLayout& layout, const RecordingHeader& header, double start, double span);
// The traces of trace columns first to last (each column's span joined to the
// previous column's), in the channels' colours, inside their frames.
void DrawChartTraces(const ChartLayout& layout, const RecordingHeader& header, const std::vector<TraceColumns>& traces,
                     int first, int last);
// The axis under the panels, from start over span across the trace columns:
// its line, a mark and label at each tick, and its name under its right end.
void DrawChartAxis(const ChartLayout& layout, double start, double span, const std::vector<AxisTick>& ticks,
                   const std::string& name);
// A channel's colour key, name and range in the strip beside the panel whose frame's top row is top.
void DrawChannelStrip(const ChartLayout& layout, const ChannelScale& scale, int top);
// The title line: title at the left in bold, note (may be empty) at the right.
void DrawChartTitle(const ChartLayout& layout, const std::string& title, const std::string& note);
// The whole chart.
void DrawRecordingChart(const ChartLayout& layout, const RecordingHeader& header,
                        const std::vector<TraceColumns>& traces, double start, double span, const std::string& title);

}  // namespace lumet
