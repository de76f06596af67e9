// The recording's plot: every channel as a trace over time, each in its own
// panel with its range and units, written as a PNG when the run ends. Keeps a
// minimum and maximum per pixel column, so memory stays flat however long the run;
// a run without a planned end keeps finer columns over a span that doubles as
// the run goes on, drawn over the rows recorded at the end.
#pragma once

#include <string>
#include <vector>

#include "host/core/output_set.h"
#include "host/plot/plot_chart.h"
#include "host/sinks/recording_sink.h"
#include "toolbox/framebuffer.h"

namespace lumet {

// The plot's width.
constexpr int ChartWidth = 1000;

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
  ChartLayout layout_;
  std::vector<TraceColumns> traces_;  // over the planned rows, or finer over the span so far
  int64_t rows_ = 0;                  // rows recorded
};

}  // namespace lumet
