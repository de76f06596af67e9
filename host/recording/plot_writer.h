// The recording's plot: every channel as a trace over time, each in its own
// panel with its range and units, written as a PNG when the run ends. Keeps a
// minimum and maximum per pixel column, so memory stays flat however long the run.
#pragma once

#include <string>
#include <vector>

#include "host/core/output_set.h"
#include "host/recording/recording_sink.h"
#include "toolbox/framebuffer.h"

namespace lumet {

// The minimum and maximum of one channel's values in each of a fixed number of
// columns, over a planned number of rows.
class TraceColumns {
 public:
  TraceColumns(int columns, int64_t plannedRows);
  void Add(int64_t row, float value);  // out-of-band values are left out
  // Drops the first columns, moving the rest to the front; the freed columns are empty.
  void ShiftLeft(int columns);
  bool Has(int column) const { return low_[size_t(column)] <= high_[size_t(column)]; }
  float Low(int column) const { return low_[size_t(column)]; }
  float High(int column) const { return high_[size_t(column)]; }
  int Columns() const { return int(low_.size()); }

 private:
  int64_t plannedRows_;
  std::vector<float> low_;
  std::vector<float> high_;
};

// The plot's width, and the width of its traces in columns.
constexpr int ChartWidth = 1000;
constexpr int ChartTraceColumns = 1000 - 80 - 24;
// A chart's height for this many channel panels of panel pixels.
int ChartHeight(size_t channels, int panel);
// The panel height for this many channels in at most mostHeight pixels (at least 12).
int ChartPanelHeight(size_t channels, int mostHeight);
// Draws the chart into the current port (ChartWidth × ChartHeight): a panel per
// channel with its range, 1-2-5 value marks in its units and its trace in the
// host's channel colour, the time axis from start over span seconds, the title above.
void DrawRecordingChart(const RecordingHeader& header, const std::vector<TraceColumns>& traces, double start,
                        double span, int panel, const std::string& title);

class PlotWriter : public RecordingSink {
 public:
  // output belongs to the run's OutputSet, which puts it in place on Commit.
  explicit PlotWriter(OutputFile& output);
  void Begin(const RecordingHeader& header) override;
  void WriteRows(int64_t firstRow, const float* values, int rows) override;
  void Finish(const ChannelFormulas& formulas) override;

  // The picture as it would be written now, drawn in an offscreen port.
  toolbox::Framebuffer Render() const;

 private:
  OutputFile& output_;
  RecordingHeader header_;
  std::vector<TraceColumns> traces_;
};

}  // namespace lumet
