// The live view's frames at 1000 × 700: a whole frame (the window was shown,
// resized or the chart scrolled) and the frame after each fiftieth of a second
// of rows at 2000 samples/s, the view's usual frame. With frames at most once
// a tick, 8 channels must stay under 10 % of a core: 1.7 ms a frame at 60 Hz.
// At 200 k/s a frame of new rows (4000 rows, the scrolls among them) stays
// within 1 ms for 32 channels.
//
//   build/bin/live_view_bench
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/summary_reporter.h"
#include "host/live/live_view_frame.h"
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
}

}  // namespace

BENCHMARK(WholeFrame)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(FrameAfterResize)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(FrameOfNewRows)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameOfNewRowsAt200k)->Arg(32)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) { return bench::RunWithSummary(argc, argv, PrintSummary); }
