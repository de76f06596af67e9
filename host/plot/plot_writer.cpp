// The recording's plot: the shared chart over the whole run, drawn in an
// offscreen port and written as a PNG when the run ends.
#include "host/plot/plot_writer.h"

#include "host/plot/plot_axis.h"
#include "host/plot/plot_port.h"

namespace lumet {

PlotWriter::PlotWriter(OutputFile& output) : output_(output) {}

void PlotWriter::Begin(const RecordingHeader& header) {
  header_ = header;
  PlotPort measuring(1, 1);  // the layout measures its texts in a port of its own
  layout_ = LayOutChart(header, ChartWidth, NaturalChartHeight(header.channels.size()));
  traces_.assign(header.channels.size(), TraceColumns(layout_.traceColumns, header.plannedRows));
}

void PlotWriter::WriteRows(int64_t firstRow, const float* values, int rows) {
  const size_t width = traces_.size();
  for (int r = 0; r < rows; ++r) {
    for (size_t c = 0; c < width; ++c) traces_[c].Add(firstRow + r, values[size_t(r) * width + c]);
  }
}

toolbox::Framebuffer PlotWriter::Render() const {
  PlotPort port(layout_.width, layout_.height);
  const double duration = double(header_.plannedRows) * header_.sampleInterval;
  DrawRecordingChart(layout_, header_, traces_, 0.0, duration,
                     "Recording: " + ShortNumber(duration) + " s at " +
                         ShortNumber(double(SamplesPerSecond(header_.sampleInterval))) + " samples/s");
  return port.Pixels();
}

void PlotWriter::Finish(const ChannelFormulas&) {
  if (const int error = toolbox::WritePng(Render(), output_.Open())) output_.Fail(error);
  output_.Close();
}

}  // namespace lumet
