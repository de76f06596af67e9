// The live span's measurements, gathered row block by row block across
// scrolls, against the measurements of the span's own samples taken at once.
#include "host/live/span_measurements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "lumet/wire_codes.h"

namespace lumet {
namespace {

constexpr double Interval = 0.001;
constexpr int64_t SpanRows = 4000, Parts = 4;  // 4 s across, scrolled a second at a time

// Channel 1 a sine of 5 Hz around 0.2 in volts at 10 V per converter unit;
// channel 2 a square of 3 Hz in explicit 4 to 6 mA (centre 5, reversed: a negative
// factor); channel 3 noise, with a value out of band now and then.
RecordingHeader Header() {
  RecordingHeader header;
  header.sampleInterval = Interval;
  header.plannedRows = 30000;
  ChannelScale volts;
  volts.channel = 1, volts.unitsPerConverter = 10.0, volts.units = "V";
  ChannelScale current;
  current.channel = 2, current.explicitRange = true, current.centre = 5.0, current.unitsPerConverter = -1.024,
  current.units = "mA";
  ChannelScale noise;
  noise.channel = 3, noise.unitsPerConverter = 2.0;
  header.channels = {volts, current, noise};
  return header;
}

float Value(size_t channel, int64_t row) {
  const double t = double(row) * Interval;
  if (channel == 0) return float(0.02 + 0.07 * std::sin(2.0 * M_PI * 5.0 * t));
  if (channel == 1) return std::sin(2.0 * M_PI * 3.0 * t) >= 0.0 ? 0.6f : -0.3f;
  if (row % 997 == 0) return FailedSample;
  uint32_t state = uint32_t(row) * 2654435761u;
  state ^= state >> 15;
  return float(double(state % 20001) / 10000.0 - 1.0);
}

// The channel's rows first to last in its units, as the CSV would hold them (out-of-band ones as NaN).
std::vector<double> InUnits(const RecordingHeader& header, size_t channel, int64_t first, int64_t last) {
  std::vector<double> values;
  const ChannelScale& scale = header.channels[channel];
  for (int64_t row = first; row <= last; ++row) {
    const float value = Value(channel, row);
    values.push_back(IsOutOfBand(value) ? NAN : scale.centre + double(value) * scale.unitsPerConverter);
  }
  return values;
}

TEST(SpanMeasurements, TheSpanIsTheLastPartsAndMeasuresAsItsSamplesDo) {
  const RecordingHeader header = Header();
  SpanMeasurements span;
  span.Begin(header, SpanRows, Parts);
  const size_t width = header.channels.size();
  int64_t row = 0;
  // The span as the chart shows it at: part way into the first parts, just
  // before and after a scroll, and long after.
  for (const int64_t until : {int64_t(1700), int64_t(4000), int64_t(4001), int64_t(9999), int64_t(17321)}) {
    while (row < until) {
      const int count = int(std::min<int64_t>(83, until - row));  // blocks as GetSamples hands them over
      std::vector<float> rows;
      for (int64_t r = row; r < row + count; ++r)
        for (size_t c = 0; c < width; ++c) rows.push_back(Value(c, r));
      span.AddRows(row, rows.data(), count);
      row += count;
    }
    const int64_t newestPart = (row - 1) / (SpanRows / Parts);
    const int64_t first = std::max<int64_t>(0, newestPart - Parts + 1) * (SpanRows / Parts);
    for (size_t c = 0; c < width; ++c) {
      SCOPED_TRACE("channel " + std::to_string(c + 1) + " at row " + std::to_string(row));
      const std::vector<double> samples = InUnits(header, c, first, row - 1);
      const TraceMeasurements expected = MeasureSamples(samples.data(), samples.size(), Interval);
      const TraceMeasurements measured = span.Measure(c);
      EXPECT_EQ(measured.count, expected.count);
      EXPECT_EQ(measured.minimum, expected.minimum);
      EXPECT_EQ(measured.maximum, expected.maximum);
      EXPECT_NEAR(measured.mean, expected.mean, 1e-9 * std::fabs(expected.mean));
      EXPECT_NEAR(measured.rms, expected.rms, 1e-9 * expected.rms);
      ASSERT_EQ(measured.frequency.has_value(), expected.frequency.has_value());
      if (expected.frequency) {
        EXPECT_NEAR(*measured.frequency, *expected.frequency, 0.005 * *expected.frequency);
      }
    }
  }
  EXPECT_NEAR(*span.Measure(0).frequency, 5.0, 0.025);
  EXPECT_NEAR(*span.Measure(1).frequency, 3.0, 0.015);
}

TEST(SpanMeasurements, NoRowsNoMeasurements) {
  SpanMeasurements span;
  span.Begin(Header(), SpanRows, Parts);
  EXPECT_EQ(span.Measure(0).count, 0);
  EXPECT_EQ(span.Measure(7).count, 0);
}

}  // namespace
}  // namespace lumet
