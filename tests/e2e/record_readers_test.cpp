// lumet record's CSV, its metadata file, WAV, EDF+/BDF+ and sigrok sessions
// read back by readers lumet does not contain (pandas and Python's csv,
// soundfile, MNE, sigrok-cli): the same values as the CSV, and nothing where it has none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/e2e_tools.h"
#include "tests/support/read_back.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir_fixture.h"
#include "tests/support/test_paths.h"

namespace {

using nlohmann::json;

class RecordReadersTest : public TempDirFixture {
 protected:
  CommandResult Record(std::vector<std::string> arguments, const std::string& output) const {
    arguments.insert(arguments.begin(), "record");
    arguments.insert(arguments.end(), {"-o", output == "-" ? "-" : PathOf(output), "--quiet"});
    return RunLumet(arguments);
  }

  // count channels, each with a formula that has no value for a stretch of the run.
  static std::vector<std::string> Channels(int count) {
    std::vector<std::string> arguments{
        "--channels", std::to_string(count), "--rows", "1200", "--rate", "1000", "--seed", "5"};
    for (int c = 1; c <= count; ++c) {
      arguments.push_back("--formula");
      arguments.push_back(std::to_string(c) + "=ln(sin(2*π*t))*0." + std::to_string(c) + "+noise(0.01)");
    }
    return arguments;
  }

  // Every value of back as in the CSV's columns: nothing where the CSV has
  // nothing, else within tolerance (relative to the value, at least absolute).
  static void ExpectSameValues(const json& csv, const json& back, double relative, double absolute,
                               const std::string& what) {
    ASSERT_EQ(back.size(), csv.size()) << what;
    int none = 0;
    for (size_t c = 0; c < csv.size(); ++c) {
      ASSERT_EQ(back[c].size(), csv[c].size()) << what << " channel " << c + 1;
      for (size_t r = 0; r < csv[c].size(); ++r) {
        if (csv[c][r].is_null()) {
          ++none;
          ASSERT_TRUE(back[c][r].is_null()) << what << " channel " << c + 1 << " row " << r;
          continue;
        }
        ASSERT_FALSE(back[c][r].is_null()) << what << " channel " << c + 1 << " row " << r;
        const double expected = csv[c][r];
        ASSERT_NEAR(double(back[c][r]), expected, std::max(absolute, relative * std::fabs(expected)))
            << what << " channel " << c + 1 << " row " << r;
      }
    }
    EXPECT_GT(none, 0) << what << ": the run was meant to have rows without values";
  }
};

// The CSV opens as a plain table with no options: the header first, one row
// per sample, the same fields in every row, also with a comma in a formula,
// one channel, or on standard output.
TEST_F(RecordReadersTest, CsvIsAPlainTableForPandasAndPythonsCsv) {
  const struct {
    const char* name;
    std::vector<std::string> formulas;
    std::vector<std::string> columns;
  } cases[] = {
      {"one", {"1=t"}, {"time (s)", "ch1 (V)"}},  // channel 2 off
      {"comma", {"1=pulse(5*t, 0.25)", "2=ln(sin(2*π*t))"}, {"time (s)", "ch1 (V)", "ch2 (V)"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments{"--rows", "1000", "--rate", "1000", "--channels", "2"};
    if (c.formulas.size() == 1) arguments.insert(arguments.end(), {"--off", "2"});
    for (const std::string& formula : c.formulas) arguments.insert(arguments.end(), {"--formula", formula});
    const std::string file = std::string(c.name) + ".csv";
    const CommandResult recorded = Record(arguments, file);
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    const CommandResult streamed = Record(arguments, "-");
    ASSERT_EQ(streamed.exitCode, 0) << streamed.err;
    std::ofstream(PathOf("stream.csv")) << streamed.out;

    for (const std::string& path : {PathOf(file), PathOf("stream.csv")}) {
      const json table = ReadBack("csv", path);
      EXPECT_EQ(table["columns"], c.columns) << path;
      EXPECT_EQ(table["rows"], 1000) << path;
      EXPECT_EQ(table["widths"], std::vector<size_t>{c.columns.size()}) << path;
      for (const auto& type : table["dtypes"]) EXPECT_TRUE(type == "float64" || type == "int64") << path << type;
    }
    EXPECT_EQ(FileContents(PathOf(file)), streamed.out) << "the same table on a stream and in a file";

    // The description beside it names the same columns, and the formulas as typed.
    const json metadata = json::parse(FileContents(PathOf(file + "-metadata.json")));
    const json& columns = metadata["tableSchema"]["columns"];
    ASSERT_EQ(columns.size(), c.columns.size());
    for (size_t i = 0; i < columns.size(); ++i) EXPECT_EQ(columns[i]["titles"], c.columns[i]);
    for (size_t i = 0; i < c.formulas.size(); ++i) EXPECT_EQ(columns[i + 1]["dc:description"], c.formulas[i].substr(2));
  }
  EXPECT_FALSE(std::filesystem::exists(PathOf("-metadata.json")));
  EXPECT_FALSE(std::filesystem::exists(PathOf("stream.csv-metadata.json")));
}

// WAV and sigrok sessions of 1, 3, 8 and 32 channels hold the CSV's values,
// and NaN where it has none.
TEST_F(RecordReadersTest, WavAndSigrokSessionsHoldTheCsvsValuesAndNanWhereItHasNone) {
  for (int count : {1, 3, 8, 32}) {
    const std::vector<std::string> arguments = Channels(count);
    const std::string name = "c" + std::to_string(count);
    for (const char* extension : {".csv", ".wav", ".sr"}) {
      const CommandResult recorded = Record(arguments, name + extension);
      ASSERT_EQ(recorded.exitCode, 0) << name << extension << ": " << recorded.err;
    }
    const json csv = ReadBack("csv", PathOf(name + ".csv"))["values"];
    // The WAV holds the converter values, which are volts on the host's default ±1 V range.
    const json wav = ReadBack("wav", PathOf(name + ".wav"));
    EXPECT_EQ(wav["rate"], 1000);
    EXPECT_EQ(wav["channels"], count);
    ExpectSameValues(csv, wav["values"], 1e-7, 1e-9, name + ".wav");

    // sigrok-cli prints 6 significant digits.
    const json session = ReadBack("sr", PathOf(name + ".sr"));
    std::string names;
    for (int c = 1; c <= count; ++c) names += (c > 1 ? ", ch" : "ch") + std::to_string(c);
    EXPECT_EQ(session["channelLine"],
              "; Channels (" + std::to_string(count) + "/" + std::to_string(count) + "): " + names);
    EXPECT_EQ(session["rateLine"], "; Samplerate: 1 kHz");
    ExpectSameValues(csv, session["values"], 5e-6, 1e-9, name + ".sr");
  }
}

// MNE reads EDF+ and BDF+ as the CSV has them: within a step in the range,
// clipped beyond it, with the clipped stretches and the formulas annotated.
TEST_F(RecordReadersTest, MneReadsEdfAndBdfLikeTheCsv) {
  const std::vector<std::string> arguments{"--rows",    "2000",        "--rate", "1000",      "--seed",
                                           "4",         "--channels",  "2",      "--formula", "1=sin(2*π*t)*0.9",
                                           "--formula", "2=noise(0.5)"};
  ASSERT_EQ(Record(arguments, "m.csv").exitCode, 0);
  const json csv = ReadBack("csv", PathOf("m.csv"))["values"];
  for (const char* file : {"m.edf", "m.bdf"}) {
    const CommandResult recorded = Record(arguments, file);
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    const json back = ReadBack("mne", PathOf(file));
    EXPECT_EQ(back["channels"], (std::vector<std::string>{"ch1", "ch2"})) << file;
    EXPECT_EQ(back["rate"], 1000.0) << file;
    // The host's default range: converter ±1 is ±1 V, in 16 or 24 bits.
    const double step = std::string(file) == "m.edf" ? 2.0 / 65535 : 2.0 / 16777215;
    int clipped = 0;
    for (size_t c = 0; c < 2; ++c) {
      ASSERT_GE(back["values"][c].size(), csv[c].size()) << file;
      for (size_t r = 0; r < csv[c].size(); ++r) {
        const double value = csv[c][r];
        const double held = std::clamp(value, -1.0, 1.0);
        clipped += held != value;
        ASSERT_NEAR(double(back["values"][c][r]), held, step) << file << " ch" << c + 1 << " row " << r;
      }
    }
    EXPECT_GT(clipped, 0) << "noise(0.5) was meant to pass ±1 V";
    const std::vector<std::string> annotations = back["annotations"];
    EXPECT_NE(std::find(annotations.begin(), annotations.end(), "ch2 formula: noise(0.5)"), annotations.end());
    EXPECT_NE(std::find_if(annotations.begin(), annotations.end(),
                           [](const std::string& text) {
                             return text.rfind("ch2 ", 0) == 0 && text.find("clipped") != text.npos;
                           }),
              annotations.end())
        << file;
    EXPECT_EQ(std::count_if(annotations.begin(), annotations.end(),
                            [](const std::string& text) {
                              return text.rfind("ch1 ", 0) == 0 && text.find("clipped") != text.npos;
                            }),
              0)
        << file << ": channel 1 stays in its range";
  }
}

}  // namespace
