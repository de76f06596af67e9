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

void SpanMeasurements::AddRows(int64_t firstRow, const float* values, int rows) {
  const size_t width = channels_.size();
  if (width == 0 || rows <= 0 || firstRow < 0) return;
  for (int r = 0; r < rows; ++r) {
    const int64_t row = firstRow + r;
    if (row / partRows_ != newestPart_) StartPart(row / partRows_);
    const float* rowValues = values + size_t(r) * width;
    for (size_t c = 0; c < width; ++c) {
      const float value = rowValues[c];
      Channel& channel = channels_[c];
      if (IsOutOfBand(value)) {
        // No crossing is placed across a gap in the samples.
        channel.detector.Restart();
        continue;
      }
      Part& part = *current_[c];
      part.sums.Add(value);
      double at = 0.0;
      if (channel.detector.Add(double(row), value, &at)) part.crossings.Add(at);
    }
  }
  // The rows to come are crossed at the span's levels as they stand now.
  for (Channel& channel : channels_) {
    SampleSums sums;
    Crossings crossings;
    Gather(channel, sums, crossings);
    if (sums.count > 0)
      channel.detector.SetLevels(sums.sum / double(sums.count), CrossingHysteresis * (sums.maximum - sums.minimum));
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
