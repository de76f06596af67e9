// The recording's plot: every channel as a trace over time, each in its own
// panel with its range and units, written as a PNG when the run ends. Keeps a
// minimum and maximum per pixel column, so memory stays flat however long the run.
#include "recording/plot_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "recording/output_file.h"

namespace lumet {

namespace {

constexpr int PlotWidth = 1000;
constexpr int LeftMargin = 90;
constexpr int RightMargin = 20;
constexpr int TopMargin = 28;
constexpr int BottomMargin = 40;
constexpr int PanelGap = 8;
constexpr int TraceWidth = PlotWidth - LeftMargin - RightMargin;
constexpr double PanelTopValue = 1.0;  // converter units at a panel's top edge

constexpr PlotColour White{255, 255, 255};
constexpr PlotColour Ink{40, 40, 40};
constexpr PlotColour Grid{190, 190, 190};
constexpr PlotColour Palette[] = {{31, 119, 180}, {214, 39, 40},  {44, 160, 44},  {148, 103, 189},
                                  {255, 127, 14}, {23, 190, 207}, {140, 86, 75},  {227, 119, 194}};

int PanelHeight(size_t channels) { return std::clamp(int(640 / std::max<size_t>(channels, 1)), 60, 140); }

std::string Number(double value) {
  if (std::fabs(value) < 1e-12) value = 0.0;
  char text[32];
  const auto result = std::to_chars(text, text + sizeof(text), value, std::chars_format::general, 6);
  return std::string(text, result.ptr);
}

// A step of 1, 2 or 5 times a power of ten giving at most about ten ticks over span.
double TickStep(double span) {
  if (!(span > 0.0)) return 1.0;
  const double rough = span / 10.0;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (double factor : {1.0, 2.0, 5.0, 10.0}) {
    if (factor * power >= rough) return factor * power;
  }
  return 10.0 * power;
}

}  // namespace

TraceColumns::TraceColumns(int columns, int64_t plannedRows)
    : plannedRows_(std::max<int64_t>(plannedRows, 1)),
      low_(size_t(columns), std::numeric_limits<float>::infinity()),
      high_(size_t(columns), -std::numeric_limits<float>::infinity()) {}

void TraceColumns::Add(int64_t row, float value) {
  if (IsOutOfBand(value) || !std::isfinite(value)) return;
  const int column = int(std::min<int64_t>(row * int64_t(low_.size()) / plannedRows_, int64_t(low_.size()) - 1));
  low_[size_t(column)] = std::min(low_[size_t(column)], value);
  high_[size_t(column)] = std::max(high_[size_t(column)], value);
}

PlotWriter::PlotWriter(std::string path) : path_(std::move(path)) {}

void PlotWriter::Begin(const RecordingHeader& header) {
  header_ = header;
  traces_.assign(header.channels.size(), TraceColumns(TraceWidth, header.plannedRows));
}

void PlotWriter::WriteRows(int64_t firstRow, const float* values, int rows) {
  const size_t width = traces_.size();
  for (int r = 0; r < rows; ++r) {
    for (size_t c = 0; c < width; ++c) traces_[c].Add(firstRow + r, values[size_t(r) * width + c]);
  }
}

PlotCanvas PlotWriter::Render() const {
  const size_t channels = traces_.size();
  const int panel = PanelHeight(channels);
  const int height = TopMargin + int(channels) * (panel + PanelGap) + BottomMargin;
  PlotCanvas canvas(PlotWidth, height, White);
  const double duration = double(header_.plannedRows) * header_.sampleInterval;
  const int right = LeftMargin + TraceWidth;

  canvas.Text("Recording: " + Number(duration) + " s at " + Number(1.0 / header_.sampleInterval) + " samples/s",
              LeftMargin, 18, Ink);

  for (size_t c = 0; c < channels; ++c) {
    const ChannelScale& scale = header_.channels[c];
    const int top = TopMargin + int(c) * (panel + PanelGap);
    const int bottom = top + panel;
    auto yFor = [&](double converter) {
      const double fraction = (PanelTopValue - converter) / (2.0 * PanelTopValue);
      return top + int(std::lround(fraction * (panel - 1)));
    };
    // Frame, centre line and the channel's range at its top and bottom marks.
    canvas.Line(LeftMargin, top, right, top, Ink);
    canvas.Line(LeftMargin, bottom, right, bottom, Ink);
    canvas.Line(LeftMargin, top, LeftMargin, bottom, Ink);
    canvas.Line(right, top, right, bottom, Ink);
    canvas.DottedLine(LeftMargin, right, yFor(0.0), Grid);
    const std::string unit = scale.units.empty() ? "" : " " + scale.units;
    for (double mark : {0.9765625, 0.0, -0.9765625}) {
      const int y = yFor(mark);
      canvas.Line(LeftMargin - 4, y, LeftMargin, y, Ink);
      canvas.Text(Number(scale.centre + mark * scale.unitsPerConverter) + unit, LeftMargin - 6, y + 4, Ink,
                  PlotCanvas::Align::Right);
    }
    const PlotColour colour = Palette[c % std::size(Palette)];

    // The trace: each column's span, joined to the previous column's.
    const TraceColumns& trace = traces_[c];
    bool previous = false;
    int previousLow = 0, previousHigh = 0;
    for (int x = 0; x < trace.Columns(); ++x) {
      if (!trace.Has(x)) {
        previous = false;
        continue;
      }
      int high = std::clamp(yFor(trace.High(x)), top + 1, bottom - 1);
      int low = std::clamp(yFor(trace.Low(x)), top + 1, bottom - 1);
      if (previous) {
        high = std::min(high, previousLow);
        low = std::max(low, previousHigh);
      }
      canvas.Line(LeftMargin + x, high, LeftMargin + x, low, colour);
      previous = true;
      previousLow = std::clamp(yFor(trace.Low(x)), top + 1, bottom - 1);
      previousHigh = std::clamp(yFor(trace.High(x)), top + 1, bottom - 1);
    }
    // The channel's name over its trace, on a white ground.
    const std::string name = "ch" + std::to_string(scale.channel) + (scale.units.empty() ? "" : " (" + scale.units + ")");
    canvas.FillRect(LeftMargin + 3, top + 3, LeftMargin + 9 + 7 * int(name.size()), top + 18, White);
    canvas.Text(name, LeftMargin + 6, top + 14, colour);
  }

  // The time axis under the last panel.
  const int axis = height - BottomMargin + 4;
  canvas.Line(LeftMargin, axis, right, axis, Ink);
  const double step = TickStep(duration);
  for (int i = 0; duration > 0.0 && i * step <= duration * (1.0 + 1e-9); ++i) {
    const int x = LeftMargin + int(std::lround(i * step / duration * TraceWidth));
    canvas.Line(x, axis, x, axis + 4, Ink);
    canvas.Text(Number(i * step), x, axis + 17, Ink, PlotCanvas::Align::Centre);
  }
  canvas.Text("time (s)", right, axis + 33, Ink, PlotCanvas::Align::Right);
  return canvas;
}

void PlotWriter::Finish(const ChannelFormulas&) {
  OutputFile output(path_);
  if (!Render().WritePng(output.TemporaryPath())) throw std::runtime_error("cannot write " + path_);
  output.Commit();
}

}  // namespace lumet
