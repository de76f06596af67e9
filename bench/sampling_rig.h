// What the benchmarks share: the two noises written plainly on the engine's
// generator, and GetSamples through Main1 of the built bundle against a plain
// C++ loop that computes the same values channel by channel.
#pragma once

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "extension/formula/evaluator_math.h"
#include "host/core/host.h"
#include "host/core/range_table.h"
#include "host/run/channel_request.h"
#include "host/run/sampling_session.h"
#include "host/timebase/rate_table.h"

namespace bench {

// The two noises written plainly on the engine's generator step (the 64-bit
// product folded back onto 31 bits).
inline double PlainUniform(double amplitude, uint32_t& seed) {
  if (amplitude <= 0.0) return 0.0;
  seed = formula_math::NextRandomInteger(seed);
  return ((double(seed) / 2147483647.0) - 0.5) * 2.0 * amplitude;
}

inline double PlainGaussian(double amplitude, uint32_t& seed) {
  if (amplitude <= 0.0) return 0.0;
  double sum = 0.0;
  for (int i = 0; i < 20; ++i) {
    seed = formula_math::NextRandomInteger(seed);
    sum += double(seed);
  }
  return (((sum + sum) / 2147483647.0) - 20.0) * amplitude * 0.387298;
}

constexpr int RigChannels = 32;
constexpr int16_t RigRows = 16000;

// A loaded host with one instance whose 32 channels run formulas[(n - 1) % kinds].
struct SamplingRig {
  SamplingRig(const char* const* formulas, int kinds, int16_t rateIndex) {
    lumet::HostSettings settings;
    settings.channelCount = RigChannels;
    host = std::make_unique<lumet::Host>(settings);
    host->Load(WAVELORE_BUNDLE_PATH);
    instance = host->CreateInstance();
    if (instance == nullptr) return;
    host->Settings().rateIndex = rateIndex;
    for (int16_t n = 1; n <= RigChannels; ++n) {
      lumet::ChannelRequest request;
      request.channel = n;
      request.formula = formulas[(n - 1) % kinds];
      lumet::DeliverChannelRequest(*host, instance, request);
    }
    session = std::make_unique<lumet::SamplingSession>(*host, instance);
    session->Begin(lumet::Pacing::ByHost);
    values.resize(size_t(RigRows) * RigChannels);
  }
  std::unique_ptr<lumet::Host> host;
  Handle instance = nullptr;
  std::unique_ptr<lumet::SamplingSession> session;
  std::vector<float> values;
};

inline void RunGetSamples(benchmark::State& state, const char* const* formulas, int kinds, int16_t rateIndex) {
  SamplingRig rig(formulas, kinds, rateIndex);
  if (rig.instance == nullptr || rig.session->Channels().size() != RigChannels) {
    state.SkipWithError("the bundle did not switch on 32 channels");
    return;
  }
  for (auto _ : state) {
    const int16_t got = rig.session->Fetch(RigRows, rig.values.data());
    benchmark::DoNotOptimize(rig.values.data());
    if (got != RigRows) state.SkipWithError("GetSamples delivered fewer rows");
  }
  state.SetItemsProcessed(state.iterations() * RigRows * RigChannels);
  state.counters["rows/s"] = benchmark::Counter(double(state.iterations()) * RigRows, benchmark::Counter::kIsRate);
}

// The scaling of range 8, as the extension applies it, with its out-of-band values.
struct PlainScaling {
  double scale = 1.0;
  double offset = 0.0;
  PlainScaling() {
    RangeInfo range{};
    lumet::FillRangeInfo(8, range);
    const double top = range.fullScale * 0.9765625, bottom = range.fullScale * -0.9765625;
    scale = 1.953125 / (top - bottom);
    offset = (top + bottom) * 0.5;
  }
  float operator()(double v) const {
    if (std::isnan(v) || std::isinf(v)) return 2147483648.0f;
    const double r = (v - offset) * scale;
    return r > 1e8 ? 1e8f : r < -1e8 ? -1e8f : float(r);
  }
};

// Every value computed on its own, channel by channel, as the extension must
// (a row-by-row loop would let the compiler compute a formula once per row for
// all channels); formula(channel, t) gives the value.
template <typename Formula>
void RunPlainLoop(benchmark::State& state, int16_t rateIndex, Formula formula) {
  const PlainScaling scaled;
  std::vector<float> values(size_t(RigRows) * RigChannels);
  const double interval = lumet::SampleIntervalForIndex(rateIndex);
  int64_t generated = 0;
  for (auto _ : state) {
    for (int c = 0; c < RigChannels; ++c) {
      float* out = values.data() + c;
      for (int r = 0; r < RigRows; ++r, out += RigChannels) {
        const double t = (double(generated) + double(r)) * interval;
        *out = scaled(formula(c, t));
      }
    }
    generated += RigRows;
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * RigRows * RigChannels);
  state.counters["rows/s"] = benchmark::Counter(double(state.iterations()) * RigRows, benchmark::Counter::kIsRate);
}

}  // namespace bench
