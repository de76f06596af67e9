// The host's sampling rates: rate indices 4 to 14, from 100 to 200 000 samples
// per second, and the sample interval each stands for.
#pragma once

#include <cmath>
#include <cstdint>
#include <iterator>

namespace lumet {

constexpr int16_t FirstRateIndex = 4;
constexpr int16_t LastRateIndex = 14;

// Samples per second, index 4 first.
constexpr double SampleRates[] = {100, 200, 400, 1000, 2000, 4000, 10000, 20000, 40000, 100000, 200000};
static_assert(std::size(SampleRates) == LastRateIndex - FirstRateIndex + 1);

// The rate of an index held to 4..14.
constexpr double SampleRate(int16_t rateIndex) {
  int16_t index = rateIndex < FirstRateIndex ? FirstRateIndex : rateIndex > LastRateIndex ? LastRateIndex : rateIndex;
  return SampleRates[index - FirstRateIndex];
}

// Seconds between samples at that rate.
constexpr double SampleInterval(int16_t rateIndex) { return 1.0 / SampleRate(rateIndex); }

// The index whose interval lies nearest to interval (compared on a log scale);
// 4 for an interval that is not a positive finite number of seconds.
inline int16_t RateIndexForInterval(double interval) {
  if (!(interval > 0) || !std::isfinite(interval)) return FirstRateIndex;
  int16_t best = FirstRateIndex;
  double bestDistance = INFINITY;
  for (int16_t index = FirstRateIndex; index <= LastRateIndex; ++index) {
    double distance = std::fabs(std::log(interval * SampleRate(index)));
    if (distance < bestDistance) {
      best = index;
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace lumet
