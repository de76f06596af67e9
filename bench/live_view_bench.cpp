// The live view's frames at 1000 × 700: a whole frame (the window was shown,
// resized or the chart scrolled) and the frame after each fiftieth of a second
// of rows at 2000 samples/s, the view's usual frame. With frames at most once
// a tick, 8 channels must stay under 10 % of a core: 1.7 ms a frame at 60 Hz.
// At 200 k/s a frame of new rows (4000 rows, the scrolls among them) stays
// within 1 ms for 32 channels.
// Then the view's frames a tick apart with its measurements beside the chart
// (refreshed four times a second) and its spectrum (ten times): 8 channels at
// 2 k/s with both, within 10 % of a core; 32 channels at 200 k/s with the
// measurements, each frame of new rows within 1 ms.
//
//   build/bin/live_view_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/summary_reporter.h"
#include "host/live/live_instruments.h"
#include "host/live/live_view_frame.h"
#include "host/live/measurement_column.h"
#include "host/plot/plot_chart.h"
#include "host/plot/plot_port.h"

namespace {

constexpr int Width = 1000, Height = 700;
constexpr double Rate = 2000.0;
constexpr int RowsPerFrame = 40;  // a fiftieth of a second

lumet::RecordingHeader Header(int channels, double rate = Rate) {
  lumet::RecordingHeader header;
  header.sampleInterval = 1.0 / rate;
  header.plannedRows = int64_t(60 * rate);
  for (int c = 1; c <= channels; ++c) {
    lumet::ChannelScale scale;
    scale.channel = int16_t(c);
    scale.units = "V";
    header.channels.push_back(scale);
  }
  return header;
}

// Rows of a sine per channel, a different frequency each, from row first.
std::vector<float> Rows(int channels, int64_t first, int count) {
  std::vector<float> rows;
  for (int64_t r = first; r < first + count; ++r)
    for (int c = 1; c <= channels; ++c) rows.push_back(float(0.9 * std::sin(0.002 * double(c) * double(r))));
  return rows;
}

// A chart of four seconds of rows, drawn into a port of its own.
struct FilledChart {
  explicit FilledChart(int channels) : port(Width, Height) {
    frame.Begin(Header(channels), Width, Height);
    const std::vector<float> rows = Rows(channels, 0, 8000);
    frame.AddRows(0, rows.data(), 8000);
  }
  lumet::PlotPort port;
  lumet::LiveViewFrame frame;
};

void WholeFrame(benchmark::State& state) {
  FilledChart chart(int(state.range(0)));
  for (auto _ : state) chart.frame.Draw("", lumet::FrameParts::Whole);
}

// The frame after the window was resized: a new layout, the still parts drawn again, then everything.
void FrameAfterResize(benchmark::State& state) {
  FilledChart chart(int(state.range(0)));
  for (auto _ : state) {
    chart.frame.Resize(Width, Height);
    chart.frame.Draw("", lumet::FrameParts::Whole);
  }
}

void FrameOfNewRows(benchmark::State& state) {
  const int channels = int(state.range(0));
  lumet::PlotPort port(Width, Height);
  lumet::LiveViewFrame frame;
  frame.Begin(Header(channels), Width, Height);
  // Rows for a minute, made beforehand: the loop times only what a frame costs.
  const int64_t total = int64_t(60 * Rate);
  const std::vector<float> rows = Rows(channels, 0, int(total));
  frame.Draw("", lumet::FrameParts::Whole);
  int64_t next = 0;
  for (auto _ : state) {
    if (next + RowsPerFrame > total) next = 0;
    frame.AddRows(next, rows.data() + size_t(next) * size_t(channels), RowsPerFrame);
    next += RowsPerFrame;
    frame.Draw("", lumet::FrameParts::Changes);
  }
}

// 32 channels at 200 k/s: a fiftieth of a second of rows into the chart, then
// the frame; a run of a minute, rows made beforehand for two seconds and used again.
void FrameOfNewRowsAt200k(benchmark::State& state) {
  const int channels = int(state.range(0));
  constexpr double FastRate = 200000.0;
  constexpr int FastRowsPerFrame = 4000;
  lumet::PlotPort port(Width, Height);
  lumet::LiveViewFrame frame;
  frame.Begin(Header(channels, FastRate), Width, Height);
  const int64_t made = int64_t(2 * FastRate);
  const std::vector<float> rows = Rows(channels, 0, int(made));
  frame.Draw("", lumet::FrameParts::Whole);
  int64_t next = 0;
  for (auto _ : state) {
    frame.AddRows(next, rows.data() + size_t(next % made) * size_t(channels), FastRowsPerFrame);
    next += FastRowsPerFrame;
    frame.Draw("", lumet::FrameParts::Changes);
  }
}

// The view as LiveView draws it, a frame a tick: the chart (or the spectrum in
// its place) and the measurements beside it, fed a tick's rows before each.
class ViewAtTicks {
 public:
  ViewAtTicks(int channels, double rate, bool spectrum) : port_(Width, Height), rate_(rate) {
    header_ = Header(channels, rate);
    instruments_.ToggleMeasurements();
    if (spectrum) instruments_.ToggleSpectrum();
    frame_.Begin(header_, Width - instruments_.RightColumn(Width), Height);
    instruments_.Begin(header_, frame_.SpanRows(), lumet::LiveViewFrame::ScrollParts);
    // A second of rows, made beforehand and handed over again and again under new row numbers.
    rows_ = Rows(channels, 0, int(rate));
    frame_.Draw("", lumet::FrameParts::Whole);
    instruments_.Draw(frame_.Layout(), Width, tick_, true);
  }
  void Frame() {
    ++tick_;
    const int64_t due = int64_t(double(tick_) * rate_ / 60.0);
    while (next_ < due) {
      const int64_t at = next_ % int64_t(rate_);
      const int count = int(std::min<int64_t>(due - next_, int64_t(rate_) - at));
      const float* values = rows_.data() + size_t(at) * header_.channels.size();
      frame_.AddRows(next_, values, count);
      instruments_.AddRows(next_, values, count);
      next_ += count;
    }
    if (instruments_.SpectrumShown())
      lumet::DrawChartTitle(frame_.Layout(), frame_.Title(), "");
    else
      frame_.Draw("", lumet::FrameParts::Changes);
    instruments_.Draw(frame_.Layout(), Width, tick_, false);
  }

 private:
  lumet::PlotPort port_;
  double rate_;
  lumet::RecordingHeader header_;
  lumet::LiveViewFrame frame_;
  lumet::LiveInstruments instruments_;
  std::vector<float> rows_;
  uint32_t tick_ = 0;
  int64_t next_ = 0;
};

// Frames a tick apart, measurements and spectrum shown, at 2 k/s.
void FrameWithMeasurementsAndSpectrum(benchmark::State& state) {
  ViewAtTicks view(int(state.range(0)), Rate, true);
  for (auto _ : state) view.Frame();
}

// Frames a tick apart, measurements shown, at 200 k/s; the slowest frames
// are those that also refresh the measurements, timed on their own below.
void FrameWithMeasurementsAtFullRate(benchmark::State& state) {
  ViewAtTicks view(int(state.range(0)), 200000.0, false);
  for (auto _ : state) view.Frame();
}

// What feeding a tick's rows at 200 k/s to the measurements and the spectrum's ring costs on its own.
void InstrumentsTakeATicksRows(benchmark::State& state) {
  const int channels = int(state.range(0));
  constexpr double FullRate = 200000.0;
  const lumet::RecordingHeader header = Header(channels, FullRate);
  lumet::LiveInstruments instruments;
  instruments.Begin(header, int64_t(10 * FullRate), lumet::LiveViewFrame::ScrollParts);
  const int perTick = int(FullRate / 60.0);
  const std::vector<float> rows = Rows(channels, 0, perTick);
  int64_t next = 0;
  for (auto _ : state) {
    instruments.AddRows(next, rows.data(), perTick);
    next += perTick;
  }
}

// One refresh of the whole measurement column, on its own (the view spreads one over several frames).
void MeasurementColumnRefresh(benchmark::State& state) {
  const lumet::RecordingHeader header = Header(int(state.range(0)));
  lumet::PlotPort port(Width, Height);
  lumet::LiveViewFrame frame;
  frame.Begin(header, Width - lumet::MeasurementColumnFor(Width), Height);
  lumet::SpanMeasurements span;
  span.Begin(header, frame.SpanRows(), lumet::LiveViewFrame::ScrollParts);
  const std::vector<float> rows = Rows(int(state.range(0)), 0, 8000);
  span.AddRows(0, rows.data(), 8000);
  std::vector<lumet::TraceMeasurements> measured(header.channels.size());
  for (auto _ : state) {
    for (size_t c = 0; c < measured.size(); ++c) measured[c] = span.Measure(c);
    lumet::DrawMeasurementColumn(frame.Layout(), Width, header, measured, 0, measured.size());
  }
}

// The share of a core the drawing takes at one frame a tick, the most the view draws.
void PrintSummary(const bench::SummaryReporter& times) {
  for (const char* channels : {"8", "32"}) {
    const std::string name = std::string("FrameOfNewRows/") + channels;
    if (!times.Ran(name)) continue;
    std::printf("%s channels at 2 k/s: %.0f us a frame, %.1f %% of a core at 60 frames a second (goal for 8: 10 %%)\n",
                channels, times.CpuSeconds(name) * 1e6, times.CpuSeconds(name) * 60 * 100);
  }
  if (times.Ran("FrameOfNewRowsAt200k/32"))
    std::printf("32 channels at 200 k/s: %.0f us a frame of new rows (goal: 1000 us)\n",
                times.CpuSeconds("FrameOfNewRowsAt200k/32") * 1e6);
  if (times.Ran("FrameWithMeasurementsAndSpectrum/8"))
    std::printf(
        "8 channels at 2 k/s, measurements and spectrum shown: %.0f us a frame, %.1f %% of a core (goal: 10 %%)\n",
        times.CpuSeconds("FrameWithMeasurementsAndSpectrum/8") * 1e6,
        times.CpuSeconds("FrameWithMeasurementsAndSpectrum/8") * 60 * 100);
  if (times.Ran("FrameWithMeasurementsAtFullRate/32") && times.Ran("MeasurementColumnRefresh/32")) {
    const double frame = times.CpuSeconds("FrameWithMeasurementsAtFullRate/32");
    const double refresh = times.CpuSeconds("MeasurementColumnRefresh/32");
    std::printf(
        "32 channels at 200 k/s, measurements shown: %.0f us a frame (goal: 1000 us), of which the measurements and "
        "the spectrum's rows %.0f us; the whole column's texts %.0f us, drawn over 8 frames\n",
        frame * 1e6, times.CpuSeconds("InstrumentsTakeATicksRows/32") * 1e6, refresh * 1e6);
  }
}

}  // namespace

BENCHMARK(WholeFrame)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(FrameAfterResize)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(FrameOfNewRows)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameOfNewRowsAt200k)->Arg(32)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameWithMeasurementsAndSpectrum)->Arg(8)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameWithMeasurementsAtFullRate)->Arg(32)->Unit(benchmark::kMicrosecond);
BENCHMARK(InstrumentsTakeATicksRows)->Arg(32)->Unit(benchmark::kMicrosecond);
BENCHMARK(MeasurementColumnRefresh)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) { return bench::RunWithSummary(argc, argv, PrintSummary); }
