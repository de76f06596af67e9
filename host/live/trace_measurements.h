// Measurements of one channel's samples over a span: minimum, maximum, mean,
// RMS, peak to peak, and the frequency of a periodic signal from its crossings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

namespace lumet {

// The least, greatest, sum and sum of squares of a stretch of samples.
struct SampleSums {
  int64_t count = 0;
  double minimum = std::numeric_limits<double>::infinity();
  double maximum = -std::numeric_limits<double>::infinity();
  double sum = 0.0, squares = 0.0;

  void Add(double value) {
    ++count;
    minimum = value < minimum ? value : minimum;
    maximum = value > maximum ? value : maximum;
    sum += value;
    squares += value * value;
  }
  void Append(const SampleSums& later);
};

// The rising crossings found in a stretch, in order: how many, the first and
// the last, and the shortest and longest time between two of them (positions
// in samples).
struct Crossings {
  int64_t count = 0;
  double first = 0.0, last = 0.0;
  double shortest = std::numeric_limits<double>::infinity(), longest = 0.0;

  void Add(double at);
  // The crossings of the stretch that follows this one.
  void Append(const Crossings& later);
};

// Finds the rising crossings of a mean with hysteresis: a crossing counts once
// the signal, having been below mean - hysteresis / 2, comes above mean +
// hysteresis / 2; it lies where the signal last rose through the mean,
// between the two samples around it. Without levels it finds none.
class CrossingDetector {
 public:
  void SetLevels(double mean, double hysteresis);
  // The sample at position (in samples, increasing); true with *at set when a crossing completed.
  bool Add(double position, double value, double* at) {
    if (!hasLevels_) return false;
    bool crossed = false;
    if (value < low_) {
      armed_ = true;
      rose_ = false;
    } else if (armed_) {
      if (havePrevious_ && previous_ <= mean_ && value > mean_) {
        rose_ = true;
        rise_ = previousPosition_ + (mean_ - previous_) / (value - previous_) * (position - previousPosition_);
      } else if (!rose_ && value > mean_) {
        // The mean moved below the signal between two samples (new levels):
        // the rise is taken where the signal was last seen.
        rose_ = true;
        rise_ = havePrevious_ ? previousPosition_ : position;
      }
      if (value > high_) {
        armed_ = false;
        crossed = rose_;
        *at = rise_;
      }
    }
    previous_ = value, previousPosition_ = position, havePrevious_ = true;
    return crossed;
  }
  bool HasLevels() const { return hasLevels_; }
  double Mean() const { return mean_; }
  double Hysteresis() const { return high_ - low_; }
  // Forgets the samples seen (a gap in the samples), keeping the levels.
  void Restart() { armed_ = rose_ = havePrevious_ = false; }

 private:
  bool hasLevels_ = false;
  double mean_ = 0.0, low_ = 0.0, high_ = 0.0;
  bool armed_ = false, rose_ = false, havePrevious_ = false;
  double previous_ = 0.0, previousPosition_ = 0.0, rise_ = 0.0;
};

// The measurements of a span; without samples count is 0 and the rest unset.
struct TraceMeasurements {
  int64_t count = 0;
  double minimum = 0.0, maximum = 0.0, mean = 0.0, rms = 0.0;
  std::optional<double> frequency;  // hertz; none for fewer than two whole periods or irregular ones

  double PeakToPeak() const { return maximum - minimum; }
};

// The hysteresis of the crossings, as a share of the span's peak to peak.
constexpr double CrossingHysteresis = 0.10;
// Periods that differ from one another by more than this share of their
// average are no periodic signal (noise, or a signal changing in the span).
constexpr double PeriodTolerance = 0.10;

// The measurements from a span's sums and crossings; sampleInterval in seconds.
TraceMeasurements Summarise(const SampleSums& sums, const Crossings& crossings, double sampleInterval);

// The measurements of count samples (NaN values left out) taken every
// sampleInterval seconds: the sums, then the crossings of their own mean.
TraceMeasurements MeasureSamples(const double* values, size_t count, double sampleInterval);

}  // namespace lumet
