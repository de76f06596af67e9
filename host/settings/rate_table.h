// The host's sampling rates as the settings services use them: rate indices 4
// to 14, from 100 to 200 000 samples per second, and the index an interval
// stands for. The table itself is the timebase's when that is in the tree.
#pragma once

#include <cmath>
#include <cstdint>
#include <iterator>

#if __has_include("timebase/rate_table.h")
#include "timebase/rate_table.h"

namespace lumet {
constexpr double SampleRate(int16_t rateIndex) { return RateForIndex(rateIndex).samplesPerSecond; }
}  // namespace lumet
#else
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

}  // namespace lumet
#endif

namespace lumet {

// Seconds between samples at the rate of an index held to 4..14.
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
