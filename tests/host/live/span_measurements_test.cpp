// The live span's measurements, gathered row block by row block across
// scrolls, against the measurements of the span's own samples taken at once.
#include "host/live/span_measurements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "lumet/wire_codes.h"
#include "tests/host/live/numpy_statistics.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir_fixture.h"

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

// However the rows come in blocks, the frequency is there from the span's
// first few periods on: levels that move between two blocks lose no crossing.
TEST(SpanMeasurements, TheFrequencyStaysWhateverTheBlocks) {
  RecordingHeader header;
  header.sampleInterval = 1.0 / 2000.0;
  ChannelScale scale;
  scale.channel = 1;
  header.channels = {scale};
  for (const double hertz : {7.0, 19.0, 250.0}) {
    for (const int block : {7, 33, 100}) {
      SpanMeasurements span;
      span.Begin(header, 10000, Parts);
      for (int64_t row = 0; row < 10000; row += block) {
        std::vector<float> rows;
        for (int64_t r = row; r < row + block; ++r)
          rows.push_back(float(0.8 * std::sin(2.0 * M_PI * hertz * r / 2000.0)));
        span.AddRows(row, rows.data(), block);
        if (row < 2000) continue;  // a second: seven periods of the slowest
        const TraceMeasurements measured = span.Measure(0);
        ASSERT_TRUE(measured.frequency.has_value()) << hertz << " Hz in blocks of " << block << " at row " << row;
        ASSERT_NEAR(*measured.frequency, hertz, 0.005 * hertz) << hertz << " Hz in blocks of " << block;
      }
    }
  }
}

TEST(SpanMeasurements, NoRowsNoMeasurements) {
  SpanMeasurements span;
  span.Begin(Header(), SpanRows, Parts);
  EXPECT_EQ(span.Measure(0).count, 0);
  EXPECT_EQ(span.Measure(7).count, 0);
}

// The rows of a CSV after its header, its value columns only.
std::vector<std::vector<std::string>> CsvFields(const std::string& path) {
  std::ifstream csv(path);
  std::vector<std::vector<std::string>> rows;
  std::string line;
  std::getline(csv, line);
  while (std::getline(csv, line)) {
    std::stringstream fields(line);
    std::string field;
    std::getline(fields, field, ',');  // the time
    rows.emplace_back();
    while (std::getline(fields, field, ',')) rows.back().push_back(field);
  }
  return rows;
}

using SpanMeasurementsOfARun = TempDirFixture;

// The rows a live run hands the view (its converter values, as --raw writes
// them), measured in the channels' units as the view shows them, against
// numpy's statistics of the same run's CSV in units.
TEST_F(SpanMeasurementsOfARun, AreNumpysStatisticsOfTheRecordedCsv) {
  const std::vector<std::string> formulas{"0.5+0.4*sin(2*π*7*t)", "1.6*sign(sin(2*π*13*t))+0.2", "noise(0.2)+0.2"};
  std::vector<std::string> run{"record", "--rows", "3000",    "--rate", "1000",
                               "--seed", "5",      "--range", "2=2 V",  "--quiet"};
  for (size_t c = 0; c < formulas.size(); ++c)
    run.insert(run.end(), {"--formula", std::to_string(c + 1) + "=" + formulas[c]});
  std::vector<std::string> units = run, raw = run;
  units.insert(units.end(), {"-o", PathOf("units.csv")});
  raw.insert(raw.end(), {"--raw", "-o", PathOf("raw.csv")});
  for (const auto& arguments : {units, raw}) {
    const CommandResult recorded = RunLumet(arguments);
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
  }
  // Each channel's scale from the metadata of the CSV in units: its maximum is the
  // range's full scale, one converter unit.
  RecordingHeader header;
  header.sampleInterval = 0.001;
  std::ifstream metadataFile(PathOf("units.csv-metadata.json"));
  const nlohmann::json metadata = nlohmann::json::parse(metadataFile);
  for (size_t c = 0; c < formulas.size(); ++c) {
    const nlohmann::json& column = metadata["tableSchema"]["columns"][c + 1];
    ChannelScale scale;
    scale.channel = int16_t(c + 1);
    scale.unitsPerConverter = double(column["schema:maxValue"]);
    scale.units = column["schema:unitText"];
    header.channels.push_back(scale);
  }
  ASSERT_EQ(header.channels[1].unitsPerConverter, 2.0);
  std::vector<float> rows;
  for (const std::vector<std::string>& fields : CsvFields(PathOf("raw.csv"))) {
    ASSERT_EQ(fields.size(), formulas.size());
    for (const std::string& field : fields) rows.push_back(std::strtof(field.c_str(), nullptr));
  }
  ASSERT_EQ(rows.size(), 3000 * formulas.size());
  SpanMeasurements span;
  span.Begin(header, 3000, Parts);
  for (int first = 0; first < 3000; first += 64)
    span.AddRows(first, rows.data() + size_t(first) * formulas.size(), std::min(64, 3000 - first));

  const nlohmann::json numpy = NumpyStatistics(PathOf("units.csv"), 0, 3000);
  ASSERT_EQ(numpy.size(), formulas.size());
  const double frequencies[] = {7.0, 13.0, 0.0};
  for (size_t c = 0; c < formulas.size(); ++c) {
    SCOPED_TRACE(formulas[c]);
    const TraceMeasurements measured = span.Measure(c);
    // The CSV holds each value in units as a float.
    EXPECT_EQ(float(measured.minimum), float(numpy[c]["min"]));
    EXPECT_EQ(float(measured.maximum), float(numpy[c]["max"]));
    const double mean = numpy[c]["mean"], rms = numpy[c]["rms"];
    EXPECT_NEAR(measured.mean, mean, 1e-6 * std::fabs(mean));
    EXPECT_NEAR(measured.rms, rms, 1e-6 * rms);
    if (frequencies[c] == 0.0) {
      EXPECT_FALSE(measured.frequency.has_value());
    } else {
      ASSERT_TRUE(measured.frequency.has_value());
      EXPECT_NEAR(*measured.frequency, frequencies[c], 0.005 * frequencies[c]);
    }
  }
}

}  // namespace
}  // namespace lumet
