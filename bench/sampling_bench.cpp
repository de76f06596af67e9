// GetSamples through Main1 of the built bundle against a plain C++ loop that
// computes the same values, and the headroom at the fastest rate.
//
//   build/bin/sampling_bench            (prints both, then the ratios)
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/core/host.h"
#include "host/core/range_table.h"
#include "host/recording/channel_request.h"
#include "host/recording/sampling_session.h"
#include "host/timebase/rate_table.h"

namespace {

constexpr int Channels = 32;
constexpr int16_t Rows = 16000;
constexpr int16_t FastestRate = 14;

// The mix: eight formulas, each on four channels.
const char* const MixFormulas[] = {
    "sin(2*\xB9*t)", "sin(2*\xB9*t)+noise(0.1)", "t*t-3*t+1", "sqrt(t)*cos(5*t)", "triangle(4*t)",
    "pulse(t,0.25)", "exp(-t)*sin(20*\xB9*t)",   "wnoise(1)"};
const char* const SineFormula = "sin(2*\xB9*t)";

// A loaded host with one instance whose 32 channels run the given formulas.
struct Rig {
  explicit Rig(bool mix, int16_t rateIndex) {
    lumet::HostSettings settings;
    settings.channelCount = Channels;
    host = std::make_unique<lumet::Host>(settings);
    host->Load(WAVELORE_BUNDLE_PATH);
    instance = host->CreateInstance();
    if (instance == nullptr) return;
    host->Settings().rateIndex = rateIndex;
    for (int16_t n = 1; n <= Channels; ++n) {
      lumet::ChannelRequest request;
      request.channel = n;
      request.formula = mix ? MixFormulas[(n - 1) % 8] : SineFormula;
      lumet::DeliverChannelRequest(*host, instance, request);
    }
    session = std::make_unique<lumet::SamplingSession>(*host, instance);
    session->Begin(lumet::Pacing::ByHost);
    values.resize(size_t(Rows) * Channels);
  }
  std::unique_ptr<lumet::Host> host;
  Handle instance = nullptr;
  std::unique_ptr<lumet::SamplingSession> session;
  std::vector<float> values;
};

void RunThroughMain1(benchmark::State& state, bool mix, int16_t rateIndex) {
  Rig rig(mix, rateIndex);
  if (rig.instance == nullptr || rig.session->Channels().size() != Channels) {
    state.SkipWithError("the bundle did not switch on 32 channels");
    return;
  }
  for (auto _ : state) {
    const int16_t got = rig.session->Fetch(Rows, rig.values.data());
    benchmark::DoNotOptimize(rig.values.data());
    if (got != Rows) state.SkipWithError("GetSamples delivered fewer rows");
  }
  state.SetItemsProcessed(state.iterations() * Rows * Channels);
  state.counters["rows/s"] = benchmark::Counter(double(state.iterations()) * Rows, benchmark::Counter::kIsRate);
}

// The same formulas written in C++, scaled as the extension scales range 8.
struct PlainChannels {
  double scale = 1.0;
  double offset = 0.0;
  uint32_t seeds[Channels];
  PlainChannels() {
    RangeInfo range{};
    lumet::FillRangeInfo(8, range);
    const double top = range.fullScale * 0.9765625, bottom = range.fullScale * -0.9765625;
    scale = 1.953125 / (top - bottom);
    offset = (top + bottom) * 0.5;
    for (int c = 0; c < Channels; ++c) seeds[c] = 12345u + uint32_t(c);
  }
  static double Draw(uint32_t& seed) { return double(seed = uint32_t(uint64_t(seed) * 16807u % 2147483647u)); }
  static double Noise(double a, uint32_t& seed) {
    double sum = 0.0;
    for (int i = 0; i < 20; ++i) sum += Draw(seed);
    return (((sum + sum) / 2147483647.0) - 20.0) * a * 0.387298;
  }
  static double Triangle(double x) {
    const double n = x >= 0 ? std::trunc(x + 0.5) : -std::trunc(0.5 - x);
    return std::fmod(n, 2.0) != 0.0 ? 2 * n - 2 * x : 2 * x - 2 * n;
  }
  double Mix(int c, double t) {
    switch (c % 8) {
      case 0:
        return std::sin(2 * M_PI * t);
      case 1:
        return std::sin(2 * M_PI * t) + Noise(0.1, seeds[c]);
      case 2:
        return t * t - 3 * t + 1;
      case 3:
        return std::sqrt(t) * std::cos(5 * t);
      case 4:
        return Triangle(4 * t);
      case 5: {
        const double fa = t - std::trunc(t);
        return fa < 0.25 ? 1.0 : 0.0;
      }
      case 6:
        return std::exp(-t) * std::sin(20 * M_PI * t);
      default:
        return ((Draw(seeds[c]) / 2147483647.0) - 0.5) * 2 * 1.0;
    }
  }
  float Scaled(double v) const {
    if (std::isnan(v) || std::isinf(v)) return 2147483648.0f;
    const double r = (v - offset) * scale;
    return r > 1e8 ? 1e8f : r < -1e8 ? -1e8f : float(r);
  }
};

// Every value computed on its own, channel by channel, as the extension must
// (a row-by-row loop would let the compiler compute sin(2*pi*t) once per row).
void RunPlainLoop(benchmark::State& state, bool mix, int16_t rateIndex) {
  PlainChannels plain;
  std::vector<float> values(size_t(Rows) * Channels);
  const double interval = lumet::SampleIntervalForIndex(rateIndex);
  int64_t generated = 0;
  for (auto _ : state) {
    for (int c = 0; c < Channels; ++c) {
      float* out = values.data() + c;
      for (int r = 0; r < Rows; ++r, out += Channels) {
        const double t = double(generated + r) * interval;
        *out = plain.Scaled(mix ? plain.Mix(c, t) : std::sin(2 * M_PI * t));
      }
    }
    generated += Rows;
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * Rows * Channels);
  state.counters["rows/s"] = benchmark::Counter(double(state.iterations()) * Rows, benchmark::Counter::kIsRate);
}

void BM_GetSamplesMix(benchmark::State& state) { RunThroughMain1(state, true, 8); }
void BM_PlainLoopMix(benchmark::State& state) { RunPlainLoop(state, true, 8); }
void BM_GetSamplesSineFastest(benchmark::State& state) { RunThroughMain1(state, false, FastestRate); }
void BM_PlainLoopSineFastest(benchmark::State& state) { RunPlainLoop(state, false, FastestRate); }
BENCHMARK(BM_GetSamplesMix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLoopMix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetSamplesSineFastest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLoopSineFastest)->Unit(benchmark::kMillisecond);

// Prints as usual and keeps each benchmark's time per iteration for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (!run.error_occurred) seconds[run.benchmark_name()] = run.GetAdjustedRealTime() / 1e3;
    }
  }
  std::map<std::string, double> seconds;  // per 16000-row call (the unit is ms)
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto& s = reporter.seconds;
  if (s.count("BM_GetSamplesMix") && s.count("BM_PlainLoopMix")) {
    std::printf("mix: GetSamples through Main1 takes %.2f times the plain loop (target at most 1.3)\n",
                s["BM_GetSamplesMix"] / s["BM_PlainLoopMix"]);
  }
  if (s.count("BM_GetSamplesSineFastest") && s.count("BM_PlainLoopSineFastest")) {
    const double realTime = Rows / lumet::RateForIndex(FastestRate).samplesPerSecond;
    std::printf(
        "32 x sin(2*pi*t) at 200 k/s: headroom %.1f times real time through Main1 (target at least 7), "
        "%.1f for the plain loop; ratio %.2f\n",
        realTime / s["BM_GetSamplesSineFastest"], realTime / s["BM_PlainLoopSineFastest"],
        s["BM_GetSamplesSineFastest"] / s["BM_PlainLoopSineFastest"]);
  }
  benchmark::Shutdown();
  return 0;
}
