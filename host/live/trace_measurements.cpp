// Measurements of a span of samples, from sums and crossings that stretches of
// the span can gather on their own and that join end to end.
#include "host/live/trace_measurements.h"

#include <algorithm>
#include <cmath>

namespace lumet {

// Sums give the extremes, mean and RMS, and crossing positions give the frequency; both can be
// gathered in stretches and joined with Append. Crossings have to be added and joined in time
// order, since intervals are taken from the last one. Summarise turns the two into measurements,
// and MeasureSamples runs the whole path over one array.
void SampleSums::Append(const SampleSums& later) {
  count += later.count;
  minimum = std::min(minimum, later.minimum);
  maximum = std::max(maximum, later.maximum);
  sum += later.sum;
  squares += later.squares;
}

void Crossings::Add(double at) {
  if (count > 0) {
    shortest = std::min(shortest, at - last);
    longest = std::max(longest, at - last);
  } else {
    first = at;
  }
  last = at;
  ++count;
}

void Crossings::Append(const Crossings& later) {
  if (later.count == 0) return;
  if (count == 0) {
    *this = later;
    return;
  }
  // The interval across the join belongs to neither stretch: one ending at 95 and the next
  // starting at 105 add a period of 10.
  const double between = later.first - last;
  shortest = std::min({shortest, later.shortest, between});
  longest = std::max({longest, later.longest, between});
  last = later.last;
  count += later.count;
}

void CrossingDetector::SetLevels(double mean, double hysteresis) {
  // A flat signal has no hysteresis and so gets no levels.
  hasLevels_ = std::isfinite(mean) && std::isfinite(hysteresis) && hysteresis > 0.0;
  mean_ = mean;
  low_ = mean - hysteresis / 2.0;
  high_ = mean + hysteresis / 2.0;
}

TraceMeasurements Summarise(const SampleSums& sums, const Crossings& crossings, double sampleInterval) {
  TraceMeasurements measured;
  if (sums.count == 0) return measured;
  const double count = double(sums.count);
  measured.count = sums.count;
  measured.minimum = sums.minimum;
  measured.maximum = sums.maximum;
  measured.mean = sums.sum / count;
  measured.rms = std::sqrt(std::max(0.0, sums.squares / count));
  const int64_t periods = crossings.count - 1;
  // Two periods, thus three crossings, are the least whose lengths can be compared. Crossings at
  // 10, 20 and 31 average 10.5 rows and differ by 1; if that is within the tolerance, rows 0.001 s
  // apart give 95.2 Hz, otherwise the frequency stays unset.
  if (periods >= 2) {
    const double period = (crossings.last - crossings.first) / double(periods);
    if (period > 0.0 && crossings.longest - crossings.shortest <= PeriodTolerance * period)
      measured.frequency = 1.0 / (period * sampleInterval);
  }
  return measured;
}

TraceMeasurements MeasureSamples(const double* values, size_t count, double sampleInterval) {
  SampleSums sums;
  for (size_t i = 0; i < count; ++i)
    if (!std::isnan(values[i])) sums.Add(values[i]);
  Crossings crossings;
  if (sums.count > 0) {
    CrossingDetector detector;
    // The levels need the mean and extremes of all samples, hence the second pass.
    detector.SetLevels(sums.sum / double(sums.count), CrossingHysteresis * (sums.maximum - sums.minimum));
    double at = 0.0;
    for (size_t i = 0; i < count; ++i) {
      // Skipped samples still count in i, so later crossings keep their true positions.
      if (std::isnan(values[i])) continue;
      if (detector.Add(double(i), values[i], &at)) crossings.Add(at);
    }
  }
  return Summarise(sums, crossings, sampleInterval);
}

}  // namespace lumet
