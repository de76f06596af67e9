// The recording's plot: the shared chart over the whole run, drawn in an
// offscreen port and written as a PNG when the run ends.
#include "host/plot/plot_writer.h"

#include <algorithm>

#include "host/plot/plot_axis.h"
#include "host/plot/plot_port.h"

namespace lumet {

namespace {

// Without a planned end: columns kept per chart column, one row each at first;
// the span doubles as the run goes on, so the rows recorded always cover at
// least half of them.
constexpr int UnplannedFineness = 4;

}  // namespace

PlotWriter::PlotWriter(OutputFile& output) : output_(output) {}

void PlotWriter::Begin(const RecordingHeader& header) {
  header_ = header;
  PlotPort measuring(1, 1);  // the layout measures its texts in a port of its own
  layout_ = LayOutChart(header, ChartWidth, NaturalChartHeight(header.channels.size()));
  if (header.plannedRows > 0) {
    traces_.assign(header.channels.size(), TraceColumns(layout_.traceColumns, header.plannedRows));
  } else {
    const int columns = layout_.traceColumns * UnplannedFineness;
    traces_.assign(header.channels.size(), TraceColumns(columns, columns));
  }
  rows_ = 0;
}

void PlotWriter::WriteRows(int64_t firstRow, const float* values, int rows) {
  const size_t width = traces_.size();
  if (width == 0 || rows <= 0) return;
  // A run past its span so far: twice the span over the same columns.
  while (header_.plannedRows == 0 && firstRow + rows > traces_[0].PlannedRows()) {
    for (TraceColumns& trace : traces_) trace.DoubleSpan();
  }
  for (int r = 0; r < rows; ++r) {
    const int column = traces_[0].ColumnOf(firstRow + r);
    for (size_t c = 0; c < width; ++c) traces_[c].AddToColumn(column, values[size_t(r) * width + c]);
  }
  rows_ = std::max(rows_, firstRow + rows);
}

toolbox::Framebuffer PlotWriter::Render() const {
  PlotPort port(layout_.width, layout_.height);
  const bool planned = header_.plannedRows > 0;
  const int64_t shown = planned ? header_.plannedRows : std::max<int64_t>(rows_, 1);
  std::vector<TraceColumns> unplanned;
  if (!planned)
    for (const TraceColumns& trace : traces_) unplanned.push_back(trace.Coarsened(layout_.traceColumns, shown));
  const double duration = double(shown) * header_.sampleInterval;
  DrawRecordingChart(layout_, header_, planned ? traces_ : unplanned, 0.0, duration,
                     "Recording: " + ShortNumber(duration) + " s at " +
                         ShortNumber(double(SamplesPerSecond(header_.sampleInterval))) + " samples/s");
  return port.Pixels();
}

void PlotWriter::Finish(const ChannelFormulas&) {
  if (const int error = toolbox::WritePng(Render(), output_.Open())) output_.Fail(error);
  output_.Close();
}

}  // namespace lumet
