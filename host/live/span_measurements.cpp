// The live span's measurements: parts of rows in a ring per channel, joined
// oldest first when measured, and converted from converter units at the end.
#include "host/live/span_measurements.h"

#include <algorithm>
#include <cmath>

#include "host/sinks/channel_scale.h"

namespace lumet {

void SpanMeasurements::Begin(const RecordingHeader& header, int64_t spanRows, int parts) {
  header_ = header;
  parts = std::max(parts, 1);
  partRows_ = std::max<int64_t>(spanRows / parts, 1);
  newestPart_ = -1;
  channels_.assign(header.channels.size(), Channel{std::vector<Part>(size_t(parts)), CrossingDetector{}});
  current_.assign(channels_.size(), nullptr);
}

void SpanMeasurements::StartPart(int64_t index) {
  newestPart_ = index;
  for (size_t c = 0; c < channels_.size(); ++c) {
    std::vector<Part>& parts = channels_[c].parts;
    Part& part = parts[size_t(index % int64_t(parts.size()))];
    part = Part{};
    part.index = index;
    current_[c] = &part;
  }
}

namespace {

// The share by which the peak to peak may change before the crossings found at the old levels go.
constexpr double LevelDrift = 0.10;

// The out-of-band values (NaN, ±1e8, 2^31) all fail this one comparison; a value that passes it is a reading.
inline bool SurelyInBand(float value) { return std::fabs(value) < 1e7f; }
inline bool InBand(float value) { return SurelyInBand(value) || !IsOutOfBand(value); }

// count of one channel's values, stride apart, the first at row, into its
// part: first the sums, in two interleaved halves so that no addition waits
// for the one before it, then the crossings; both in locals kept in registers.
void AddToPart(const float* values, size_t stride, int count, int64_t row, SampleSums& partSums, Crossings& crossings,
               CrossingDetector& channelDetector) {
  SampleSums even, odd;
  bool gaps = false;
  int i = 0;
  for (; i + 1 < count; i += 2) {
    const float first = values[size_t(i) * stride], second = values[size_t(i + 1) * stride];
    if (!SurelyInBand(first) || !SurelyInBand(second)) {
      gaps = gaps || !InBand(first) || !InBand(second);
      if (InBand(first)) even.Add(first);
      if (InBand(second)) odd.Add(second);
      continue;
    }
    even.Add(first);
    odd.Add(second);
  }
  if (i < count) {
    const float last = values[size_t(i) * stride];
    gaps = gaps || !InBand(last);
    if (InBand(last)) even.Add(last);
  }
  partSums.Append(even);
  partSums.Append(odd);

  CrossingDetector detector = channelDetector;
  // The first rows of a channel are crossed at their own levels.
  if (!detector.HasLevels() && partSums.count > 0)
    detector.SetLevels(partSums.sum / double(partSums.count),
                       CrossingHysteresis * (partSums.maximum - partSums.minimum));
  double position = double(row);  // whole numbers: exact far beyond any run's rows
  for (i = 0; i < count; ++i, position += 1.0) {
    const float value = values[size_t(i) * stride];
    if (gaps && !InBand(value)) {
      // No crossing is placed across a gap in the samples.
      detector.Restart();
      continue;
    }
    double at = 0.0;
    if (detector.Add(position, value, &at)) crossings.Add(at);
  }
  channelDetector = detector;
}

}  // namespace

void SpanMeasurements::AddRows(int64_t firstRow, const float* values, int rows) {
  const size_t width = channels_.size();
  if (width == 0 || rows <= 0 || firstRow < 0) return;
  // The rows up to each part's end, channel by channel.
  for (int r = 0; r < rows;) {
    const int64_t row = firstRow + r;
    const int64_t part = row / partRows_;
    if (part != newestPart_) StartPart(part);
    const int count = int(std::min<int64_t>(rows - r, (part + 1) * partRows_ - row));
    for (size_t c = 0; c < width; ++c)
      AddToPart(values + size_t(r) * width + c, width, count, row, current_[c]->sums, current_[c]->crossings,
                channels_[c].detector);
    r += count;
  }
  // The rows to come are crossed at the span's levels as they stand now.
  // Crossings found at levels that have moved since (the span's first
  // periods, a signal that changed) are not those of the span: they go.
  for (Channel& channel : channels_) {
    SampleSums sums;
    Crossings crossings;
    Gather(channel, sums, crossings);
    if (sums.count == 0) continue;
    const double mean = sums.sum / double(sums.count);
    const double hysteresis = CrossingHysteresis * (sums.maximum - sums.minimum);
    CrossingDetector& detector = channel.detector;
    if (detector.HasLevels() && (std::fabs(mean - detector.Mean()) > hysteresis / 2.0 ||
                                 std::fabs(hysteresis - detector.Hysteresis()) > LevelDrift * hysteresis)) {
      for (Part& part : channel.parts) part.crossings = Crossings{};
      detector.Restart();
    }
    detector.SetLevels(mean, hysteresis);
  }
}

void SpanMeasurements::Gather(const Channel& channel, SampleSums& sums, Crossings& crossings) const {
  const int64_t count = int64_t(channel.parts.size());
  for (int64_t index = std::max<int64_t>(0, newestPart_ - count + 1); index <= newestPart_; ++index) {
    const Part& part = channel.parts[size_t(index % count)];
    if (part.index != index) continue;
    sums.Append(part.sums);
    crossings.Append(part.crossings);
  }
}

TraceMeasurements SpanMeasurements::Measure(size_t channel) const {
  if (channel >= channels_.size()) return {};
  SampleSums sums;
  Crossings crossings;
  Gather(channels_[channel], sums, crossings);
  TraceMeasurements measured = Summarise(sums, crossings, header_.sampleInterval);
  if (measured.count == 0) return measured;
  // value = centre + v × k: the extremes swap places when k is negative, and
  // the mean square takes the centre's share.
  const ChannelScale& scale = header_.channels[channel];
  const double centre = scale.centre, k = scale.unitsPerConverter;
  const double low = centre + measured.minimum * k, high = centre + measured.maximum * k;
  measured.minimum = std::min(low, high);
  measured.maximum = std::max(low, high);
  const double meanSquare = sums.squares / double(sums.count);
  measured.rms = std::sqrt(std::max(0.0, centre * centre + 2.0 * centre * k * measured.mean + k * k * meanSquare));
  measured.mean = centre + k * measured.mean;
  return measured;
}

}  // namespace lumet
