// lumet record's command line as a person types it: output kinds whatever the
// case of the extension, and input ranges by name.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/run_command.h"
#include "tests/support/settings_block_builder.h"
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

// The formulas reach the files when the command line gives them or the
// extension hands them over ("Send formulas to host"); a run that records a
// channel without either says so in one notice.
TEST_F(RecordCommandTest, ARunRecordingChannelsWithoutTheirFormulasSaysSo) {
  testing_blocks::BlockLayout layout = testing_blocks::DefaultBlockLayout();
  for (int c : {0, 2, 3}) layout.entries[size_t(c)].enabled = 1;  // channels 1, 3 and 4: sin(k*t)
  const std::string notice = "lumet: no formula recorded for ";
  const struct {
    uint8_t sendFormulas;
    std::vector<std::string> formulas;
    std::string said;  // the notice's channels and what follows them, "" for none
    std::string described;
  } cases[] = {
      {0, {}, "ch1, ch3, ch4: give them with --formula", ""},
      {0, {"--formula", "3=2*t"}, "ch1, ch4: give them with --formula", "2*t"},
      {0, {"--formula", "1=t", "--formula", "3=t", "--formula", "4=t"}, "", "t"},
      {1, {}, "", "sin(3*t)"},
  };
  for (const auto& c : cases) {
    layout.sendFormulas = c.sendFormulas;
    const std::vector<uint8_t> bytes = testing_blocks::BuildCompactBlock(layout);
    std::ofstream(PathOf("block.bin"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::vector<std::string> arguments = {"record", "--block", PathOf("block.bin"), "--rows",
                                          "4",      "-o",      PathOf("f.csv")};
    arguments.insert(arguments.end(), c.formulas.begin(), c.formulas.end());
    const CommandResult run = RunLumet(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const size_t at = run.err.find(notice);
    if (c.said.empty()) {
      EXPECT_EQ(at, std::string::npos) << run.err;
    } else {
      EXPECT_NE(run.err.find(notice + c.said + ", or tick \"Send formulas to host\" in the settings\n"),
                std::string::npos)
          << run.err;
      EXPECT_EQ(run.err.find(notice, at + 1), std::string::npos) << "one notice: " << run.err;
    }
    const std::string metadata = Read("f.csv-metadata.json");
    if (!c.described.empty())
      EXPECT_NE(metadata.find("\"dc:description\": \"" + c.described + "\""), std::string::npos) << metadata;
  }
}

}  // namespace
