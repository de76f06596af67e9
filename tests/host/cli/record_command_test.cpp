// lumet record's command line as a person types it: output kinds whatever the
// case of the extension, and input ranges by name.
#include <gtest/gtest.h>

#include "tests/support/run_command.h"
#include "tests/support/temp_dir_fixture.h"

namespace {

class RecordCommandTest : public TempDirFixture {};

// The first bytes of each kind of file, as its format defines them.
TEST_F(RecordCommandTest, OutputKindsAreKnownWhateverTheCaseOfTheExtension) {
  const struct {
    const char* name;
    std::string start;
  } cases[] = {
      {"RUN.CSV", "time (s),"},
      {"run.Csv", "time (s),"},
      {"RUN.WAV", "RIFF"},
      {"RUN.EDF", "0       "},
      {"run.Bdf",
       "\xFF"
       "BIOSEMI"},
  };
  for (const auto& c : cases) {
    const CommandResult run = RunLumet({"record", "--rows", "10", "-o", PathOf(c.name)});
    EXPECT_EQ(run.exitCode, 0) << c.name << ": " << run.err;
    EXPECT_EQ(Read(c.name).substr(0, c.start.size()), c.start) << c.name;
  }
}

// The CSV header names each channel's unit, the unit of its range.
TEST_F(RecordCommandTest, RangesAreNamedAsShowPrintsThemOrByIndex) {
  const struct {
    const char* range;
    const char* header;
  } cases[] = {
      {"1=500 mV", "ch1 (mV)"},
      {"1=500mV", "ch1 (mV)"},
      {"1=0.5 V", "ch1 (mV)"},
      {"1=2V", "ch1 (V)"},
      {"1=100 \xC2\xB5V", "ch1 (\xC2\xB5V)"},
      {"1=100 uV", "ch1 (\xC2\xB5V)"},
      {"1=9", "ch1 (mV)"},
      {"1=20", "ch1 (\xC2\xB5V)"},
  };
  for (const auto& c : cases) {
    const CommandResult run = RunLumet({"record", "--rows", "2", "--range", c.range, "-o", "-"});
    EXPECT_EQ(run.exitCode, 0) << c.range << ": " << run.err;
    EXPECT_NE(Lines(run.out).at(0).find(c.header), std::string::npos) << c.range << ": " << run.out;
  }
}

TEST_F(RecordCommandTest, AnUnknownRangeIsRefusedWithTheNamesListed) {
  for (const char* range : {"1=3 V", "1=2 kV", "1=21", "1=4", "1=volts"}) {
    const CommandResult run = RunLumet({"record", "--rows", "2", "--range", range, "-o", PathOf("run.csv")});
    EXPECT_EQ(run.exitCode, 2) << range;
    EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(Files().empty()) << range;
  }
  const CommandResult named = RunLumet({"record", "--range", "1=3 V", "-o", PathOf("run.csv")});
  EXPECT_EQ(named.err,
            "lumet: --range: 3 V is not one of the host's ranges (10 V, 5 V, 2 V, 1 V, 500 mV, 200 mV, 100 mV, 50 mV, "
            "20 mV, 10 mV, 5 mV, 2 mV, 1 mV, 500 \xC2\xB5V, 200 \xC2\xB5V, 100 \xC2\xB5V) nor an index (5 to 20)\n");
}

}  // namespace
