// The measurements beside every trace: a column right of the chart with each
// channel's minimum, maximum, mean, RMS, peak to peak and frequency.
#pragma once

#include <string>
#include <vector>

#include "host/live/trace_measurements.h"
#include "host/plot/plot_layout.h"

namespace lumet {

// The room the column takes right of the chart in a window this wide: as
// much as the window has beside the chart's least width, up to its own width.
constexpr int MeasurementColumnWidth = 200;
int MeasurementColumnFor(int windowWidth);

// A channel's measurements as the column shows them, in its units, in the
// order they read (minimum, maximum, mean, RMS, peak to peak, frequency):
// values to a thousandth of the range, the frequency to four digits and
// empty when there is none; all empty without samples.
std::vector<std::string> MeasurementTexts(const TraceMeasurements& measured, const ChannelScale& scale);

// Into the current port: the column right of the chart (from layout.width to
// right), each channel's texts beside its panel, as many lines as the panel's
// height holds; with too few lines the peak to peak and the frequency come
// first. Only channels first to end - 1 (by index) are drawn anew, each on the
// ground of its own band; all of them, the column's whole height.
void DrawMeasurementColumn(const ChartLayout& layout, int right, const RecordingHeader& header,
                           const std::vector<TraceMeasurements>& measured, size_t first, size_t end);

}  // namespace lumet
