// GetSamples through Main1 of the built bundle against a plain C++ loop that
// computes the same values, and the headroom at the fastest rate.
//
//   build/bin/sampling_bench            (prints both, then the ratios)
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/sampling_rig.h"
#include "bench/summary_reporter.h"
#include "host/timebase/rate_table.h"

namespace {

constexpr int16_t FastestRate = 14;

// The mix: eight formulas, each on four channels.
const char* const MixFormulas[] = {
    "sin(2*\xB9*t)", "sin(2*\xB9*t)+noise(0.1)", "t*t-3*t+1", "sqrt(t)*cos(5*t)", "triangle(4*t)",
    "pulse(t,0.25)", "exp(-t)*sin(20*\xB9*t)",   "wnoise(1)"};
const char* const SineFormula[] = {"sin(2*\xB9*t)"};

// The mix written in C++, each channel with its own generator.
struct PlainMix {
  uint32_t seeds[bench::RigChannels];
  PlainMix() {
    for (int c = 0; c < bench::RigChannels; ++c) seeds[c] = 12345u + uint32_t(c);
  }
  static double Triangle(double x) {
    const double n = x >= 0 ? std::trunc(x + 0.5) : -std::trunc(0.5 - x);
    return std::fmod(n, 2.0) != 0.0 ? 2 * n - 2 * x : 2 * x - 2 * n;
  }
  double operator()(int c, double t) {
    switch (c % 8) {
      case 0:
        return std::sin(2 * M_PI * t);
      case 1:
        return std::sin(2 * M_PI * t) + bench::PlainGaussian(0.1, seeds[c]);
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
        return bench::PlainUniform(1.0, seeds[c]);
    }
  }
};

void BM_GetSamplesMix(benchmark::State& state) { bench::RunGetSamples(state, MixFormulas, 8, 8); }
void BM_PlainLoopMix(benchmark::State& state) { bench::RunPlainLoop(state, 8, PlainMix()); }
void BM_GetSamplesSineFastest(benchmark::State& state) { bench::RunGetSamples(state, SineFormula, 1, FastestRate); }
void BM_PlainLoopSineFastest(benchmark::State& state) {
  bench::RunPlainLoop(state, FastestRate, [](int, double t) { return std::sin(2 * M_PI * t); });
}
BENCHMARK(BM_GetSamplesMix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLoopMix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetSamplesSineFastest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLoopSineFastest)->Unit(benchmark::kMillisecond);

// The ratios of GetSamples through Main1 to the plain loop, and the headroom at
// the fastest rate.
void PrintSummary(const bench::SummaryReporter& times) {
  auto seconds = [&times](const char* name) { return times.RealSeconds(name); };  // per 16000-row call
  if (times.Ran("BM_GetSamplesMix") && times.Ran("BM_PlainLoopMix")) {
    std::printf("mix: GetSamples through Main1 takes %.2f times the plain loop (target at most 1.3)\n",
                seconds("BM_GetSamplesMix") / seconds("BM_PlainLoopMix"));
  }
  if (times.Ran("BM_GetSamplesSineFastest") && times.Ran("BM_PlainLoopSineFastest")) {
    const double realTime = bench::RigRows / lumet::RateForIndex(FastestRate).samplesPerSecond;
    std::printf(
        "32 x sin(2*pi*t) at 200 k/s: headroom %.1f times real time through Main1 (target at least 7), "
        "%.1f for the plain loop; ratio %.2f\n",
        realTime / seconds("BM_GetSamplesSineFastest"), realTime / seconds("BM_PlainLoopSineFastest"),
        seconds("BM_GetSamplesSineFastest") / seconds("BM_PlainLoopSineFastest"));
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::SummaryReporter reporter(PrintSummary);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
