// The host's sampling rates: indices 4 to 14, from 100 to 200 000 samples per
// second, the rate an instance's rateIndex and the host's timebase refer to.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

namespace lumet {

struct SamplingRate {
  int16_t index;
  double samplesPerSecond;
  const char* label;  // as the host shows it, e.g. "2 k/s"
};

constexpr int16_t FirstRateIndex = 4;
constexpr int16_t LastRateIndex = 14;
constexpr int16_t DefaultRateIndex = 8;

constexpr std::array<SamplingRate, LastRateIndex - FirstRateIndex + 1> SamplingRates{{
    {4, 100.0, "100 /s"},
    {5, 200.0, "200 /s"},
    {6, 400.0, "400 /s"},
    {7, 1000.0, "1 k/s"},
    {8, 2000.0, "2 k/s"},
    {9, 4000.0, "4 k/s"},
    {10, 10000.0, "10 k/s"},
    {11, 20000.0, "20 k/s"},
    {12, 40000.0, "40 k/s"},
    {13, 100000.0, "100 k/s"},
    {14, 200000.0, "200 k/s"},
}};

// The rate of an index, the index clamped to 4..14 first.
constexpr const SamplingRate& RateForIndex(int16_t index) {
  const int16_t clamped = index < FirstRateIndex ? FirstRateIndex : index > LastRateIndex ? LastRateIndex : index;
  return SamplingRates[size_t(clamped - FirstRateIndex)];
}

// Seconds between samples at a rate index (clamped to 4..14).
constexpr double SampleIntervalForIndex(int16_t index) { return 1.0 / RateForIndex(index).samplesPerSecond; }

// The index of a rate given in samples per second, when it is one of the table's.
constexpr std::optional<int16_t> RateIndexForSamplesPerSecond(double samplesPerSecond) {
  for (const SamplingRate& rate : SamplingRates) {
    if (rate.samplesPerSecond == samplesPerSecond) return rate.index;
  }
  return std::nullopt;
}

// The index whose interval lies nearest to interval (compared on a log scale);
// 4 for an interval that is not a positive finite number of seconds.
inline int16_t RateIndexForInterval(double interval) {
  if (!(interval > 0) || !std::isfinite(interval)) return FirstRateIndex;
  int16_t best = FirstRateIndex;
  double bestDistance = INFINITY;
  for (const SamplingRate& rate : SamplingRates) {
    double distance = std::fabs(std::log(interval * rate.samplesPerSecond));
    if (distance < bestDistance) {
      best = rate.index;
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace lumet
