// Measurements of a recorded CSV's columns against numpy's statistics of the
// same file, and the frequency against the formulas' own.
#include "host/live/trace_measurements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/live/numpy_statistics.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir_fixture.h"

namespace lumet {
namespace {

constexpr double Rate = 1000.0;

class TraceMeasurementsTest : public TempDirFixture {
 protected:
  // Records the formulas for 3 s at 1000 rows/s into a CSV and reads its value columns.
  void Record(const std::vector<std::string>& formulas) {
    std::vector<std::string> arguments{"record", "--rows", "3000", "--rate",          "1000",
                                       "--seed", "11",     "-o",   PathOf("run.csv"), "--quiet"};
    for (size_t c = 0; c < formulas.size(); ++c)
      arguments.insert(arguments.end(), {"--formula", std::to_string(c + 1) + "=" + formulas[c]});
    const CommandResult recorded = RunLumet(arguments);
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    std::ifstream csv(PathOf("run.csv"));
    std::string line;
    std::getline(csv, line);  // the header
    columns.assign(formulas.size(), {});
    while (std::getline(csv, line)) {
      std::stringstream fields(line);
      std::string field;
      std::getline(fields, field, ',');  // the time
      for (std::vector<double>& column : columns) {
        ASSERT_TRUE(std::getline(fields, field, ',')) << line;
        column.push_back(std::strtod(field.c_str(), nullptr));
      }
    }
  }
  std::vector<std::vector<double>> columns;
};

TEST_F(TraceMeasurementsTest, StatisticsAreNumpysAndTheFrequencyTheFormulas) {
  const struct {
    const char* formula;
    double frequency;  // 0: none to be found
  } cases[] = {
      {"0.5+0.4*sin(2*π*7*t)", 7.0},
      {"0.8*sign(sin(2*π*13*t))+0.1", 13.0},
      {"0.3*sign(sin(2*π*2.5*t))-0.2", 2.5},  // 7.5 periods, from a rise at 0
      {"noise(0.2)+0.2", 0.0},
      {"0.5*sin(2*π*7*t)+noise(0.3)", 0.0},  // a tone buried in noise: no steady period
  };
  std::vector<std::string> formulas;
  for (const auto& item : cases) formulas.push_back(item.formula);
  ASSERT_NO_FATAL_FAILURE(Record(formulas));
  // The whole run, and a span that starts and ends in the middle of periods.
  for (const auto& [first, count] : {std::pair<size_t, size_t>{0, 3000}, {123, 2345}}) {
    const nlohmann::json numpy = NumpyStatistics(PathOf("run.csv"), first, count);
    ASSERT_EQ(numpy.size(), formulas.size());
    for (size_t c = 0; c < formulas.size(); ++c) {
      SCOPED_TRACE(std::string(cases[c].formula) + " from row " + std::to_string(first));
      ASSERT_EQ(columns[c].size(), 3000u);
      const TraceMeasurements measured = MeasureSamples(columns[c].data() + first, count, 1.0 / Rate);
      EXPECT_EQ(measured.count, int64_t(count));
      EXPECT_EQ(measured.minimum, double(numpy[c]["min"]));
      EXPECT_EQ(measured.maximum, double(numpy[c]["max"]));
      EXPECT_EQ(measured.PeakToPeak(), double(numpy[c]["max"]) - double(numpy[c]["min"]));
      const double mean = numpy[c]["mean"], rms = numpy[c]["rms"];
      EXPECT_NEAR(measured.mean, mean, 1e-6 * std::fabs(mean));
      EXPECT_NEAR(measured.rms, rms, 1e-6 * rms);
      if (cases[c].frequency == 0.0) {
        EXPECT_FALSE(measured.frequency.has_value()) << *measured.frequency;
      } else {
        ASSERT_TRUE(measured.frequency.has_value());
        EXPECT_NEAR(*measured.frequency, cases[c].frequency, 0.005 * cases[c].frequency);
      }
    }
  }
}

// Fewer than two whole periods in the span: no frequency, however clean the signal.
TEST(TraceMeasurements, TwoWholePeriodsAtLeast) {
  const struct {
    double periods;
    bool found;
  } cases[] = {{1.9, false}, {2.3, true}, {5.0, true}};
  for (const auto& item : cases) {
    std::vector<double> samples;
    // 100 samples a period, the first rise through the mean at sample 5.
    for (int i = 0; i < int(item.periods * 100); ++i) samples.push_back(std::sin(2.0 * M_PI * (i - 5) / 100.0));
    const TraceMeasurements measured = MeasureSamples(samples.data(), samples.size(), 0.01);
    EXPECT_EQ(measured.frequency.has_value(), item.found) << item.periods;
    if (measured.frequency) {
      EXPECT_NEAR(*measured.frequency, 1.0, 0.005);
    }
  }
}

// Periods a little more than a tenth apart are irregular; within a tenth, the average.
TEST(TraceMeasurements, PeriodsMoreThanATenthApartGiveNoFrequency) {
  for (const auto& [stretch, found] : {std::pair<double, bool>{1.08, true}, {1.13, false}}) {
    std::vector<double> samples;
    double phase = 0.0;
    // Periods of 100, 100 × stretch, 100, 100 × stretch ... samples.
    for (int period = 0; period < 6; ++period) {
      const double length = period % 2 ? 100.0 * stretch : 100.0;
      for (double at = 0.0; at < length; at += 1.0) samples.push_back(std::sin(phase + 2.0 * M_PI * at / length));
    }
    const TraceMeasurements measured = MeasureSamples(samples.data(), samples.size(), 0.001);
    EXPECT_EQ(measured.frequency.has_value(), found) << stretch;
  }
}

// A wobble around the mean smaller than the hysteresis is no crossing.
TEST(TraceMeasurements, WobblesInsideTheHysteresisAreNoCrossings) {
  std::vector<double> samples;
  for (int i = 0; i < 1000; ++i) {
    const double slow = std::sin(2.0 * M_PI * i / 250.0);  // 4 periods
    samples.push_back(slow + 0.08 * ((i / 3) % 2 ? 1.0 : -1.0));
  }
  const TraceMeasurements measured = MeasureSamples(samples.data(), samples.size(), 0.001);
  ASSERT_TRUE(measured.frequency.has_value());
  EXPECT_NEAR(*measured.frequency, 4.0, 0.02);
}

TEST(TraceMeasurements, NothingToMeasure) {
  const double none[] = {NAN, NAN};
  EXPECT_EQ(MeasureSamples(none, 2, 0.001).count, 0);
  const double flat[] = {0.5, 0.5, 0.5, 0.5};
  const TraceMeasurements measured = MeasureSamples(flat, 4, 0.001);
  EXPECT_EQ(measured.mean, 0.5);
  EXPECT_EQ(measured.PeakToPeak(), 0.0);
  EXPECT_FALSE(measured.frequency.has_value());
}

}  // namespace
}  // namespace lumet
