// Every value as it was sampled, read back by readers lumet does not contain:
// a value beyond the converter's reach in CSV and EDF, a narrow range far
// from zero in CSV, a tiny range in EDF and BDF, a long formula in EDF
// annotations, and one top for a range in show, the CSV metadata and EDF.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/e2e_tools.h"
#include "tests/support/read_back.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir_fixture.h"
#include "tests/support/test_paths.h"

namespace {

using nlohmann::json;

class RecordValuesTest : public TempDirFixture {
 protected:
  CommandResult Record(std::vector<std::string> arguments, const std::string& output) const {
    arguments.insert(arguments.begin(), "record");
    arguments.insert(arguments.end(), {"-o", PathOf(output), "--quiet"});
    return RunLumet(arguments);
  }
  // The run to name.csv in units and to name-raw.csv as delivered, as pandas reads them.
  std::pair<json, json> RecordCsvBoth(std::vector<std::string> run, const std::string& name) const {
    EXPECT_EQ(Record(run, name + ".csv").exitCode, 0);
    run.push_back("--raw");
    EXPECT_EQ(Record(run, name + "-raw.csv").exitCode, 0);
    return {ReadBack("csv", PathOf(name + ".csv")), ReadBack("csv", PathOf(name + "-raw.csv"))};
  }
  static json Metadata(const std::string& csvPath) { return json::parse(std::ifstream(csvPath + "-metadata.json")); }
  // A document of one explicit channel from bottom to top.
  std::string OneChannel(float bottom, float top, const char* units, const std::string& formula) const {
    testing_blocks::BlockLayout layout = testing_blocks::DefaultBlockLayout();
    testing_blocks::EntrySpec& entry = layout.entries[0];
    entry.enabled = 1;
    entry.explicitRange = 1;
    entry.top = top;
    entry.bottom = bottom;
    entry.units = units;
    entry.formula = formula;  // Mac OS Roman: π is 0xB9
    const std::string path = PathOf("one.json");
    std::ofstream(path) << DocumentWithBlock(layout, 1);
    return path;
  }
};

float Float32(double value) { return float(value); }

// exp(30*t) passes +1e8 converter units at 0.614 s: the extension clamps it
// there. The CSV holds the clamped value and lists the stretch as beyond
// reach; EDF clips it at the top of the range and annotates it clipped.
TEST_F(RecordValuesTest, AValueBeyondTheConvertersReachIsAValueNotAGap) {
  const std::vector<std::string> run{"--rate", "100", "--seconds", "1", "--formula", "1=exp(30*t)"};
  const auto [units, delivered] = RecordCsvBoth(run, "big");
  ASSERT_EQ(units["rows"], 100);
  const json metadata = Metadata(PathOf("big.csv"));
  const double top = metadata["tableSchema"]["columns"][1]["schema:maxValue"];
  int first = -1;
  for (int r = 0; r < 100; ++r) {
    ASSERT_FALSE(units["values"][0][r].is_null()) << "row " << r;
    if (double(delivered["values"][0][r]) == 1e8) {
      if (first < 0) first = r;
      EXPECT_DOUBLE_EQ(double(units["values"][0][r]), 1e8 * top) << "row " << r;
    }
  }
  ASSERT_GT(first, 55);
  ASSERT_LT(first, 70);
  const json& stretches = metadata["tableSchema"]["columns"][1]["schema:additionalProperty"];
  ASSERT_EQ(stretches.size(), 1u) << metadata.dump(2);
  EXPECT_EQ(stretches[0]["schema:name"], "beyond reach");
  EXPECT_DOUBLE_EQ(double(stretches[0]["schema:minValue"]), first / 100.0);
  EXPECT_DOUBLE_EQ(double(stretches[0]["schema:maxValue"]), 1.0);

  ASSERT_EQ(Record(run, "big.edf").exitCode, 0);
  const json edf = ReadBack("mne", PathOf("big.edf"));
  std::vector<double> clipped;
  for (size_t i = 0; i < edf["annotations"].size(); ++i) {
    const std::string text = edf["annotations"][i];
    EXPECT_EQ(text.find("without values"), std::string::npos) << text;
    if (text == "ch1 clipped") clipped.push_back(edf["onsets"][i]);
  }
  ASSERT_EQ(clipped.size(), 1u);
  // The range's top passes at about 0.0 s (exp(0) is 1 V already), its clamp from row `first`.
  EXPECT_LE(clipped[0], first / 100.0);
  for (int r = first; r < 100; ++r) EXPECT_DOUBLE_EQ(double(edf["values"][0][r]), top) << "row " << r;
}

// A narrow range far from zero: every CSV field maps back to the float the
// extension delivered (the raw CSV of the same run), none is shared by two.
TEST_F(RecordValuesTest, ANarrowRangeFarFromZeroKeepsEveryStep) {
  const std::string document = OneChannel(1000.0f, 1000.001f, "K", "1000.0005+0.0005*sin(2*\xB9*t)");
  const std::vector<std::string> run{"-d", document, "--rate", "1000", "--seconds", "1"};
  const auto [units, delivered] = RecordCsvBoth(run, "k");
  const json column = Metadata(PathOf("k.csv"))["tableSchema"]["columns"][1];
  const double bottom = column["schema:minValue"], top = column["schema:maxValue"];
  const double centre = (top + bottom) / 2, perConverter = (top - bottom) / 2;
  ASSERT_EQ(units["rows"], 1000);
  std::set<double> fields;
  std::set<float> steps;
  for (int r = 0; r < 1000; ++r) {
    const double field = units["values"][0][r];
    const float converter = Float32(double(delivered["values"][0][r]));
    fields.insert(field);
    steps.insert(converter);
    ASSERT_EQ(Float32((field - centre) / perConverter), converter) << "row " << r << ": " << field;
  }
  EXPECT_EQ(fields.size(), steps.size());
  EXPECT_GT(steps.size(), 400u);
}

// ±1e-7 nT (±1.024e-7 at the converter's full scale): EDF and BDF hold it
// with another prefix of the units, and MNE reads the sine back within a step.
TEST_F(RecordValuesTest, ATinyRangeIsWrittenInAnotherPrefix) {
  const std::string document = OneChannel(-1e-7f, 1e-7f, "nT", "sin(2*\xB9*t)*1e-7");
  const std::vector<std::string> run{"-d", document, "--rate", "100", "--seconds", "1"};
  ASSERT_EQ(Record(run, "t.csv").exitCode, 0);
  const json csv = ReadBack("csv", PathOf("t.csv"));
  for (const char* file : {"t.edf", "t.bdf"}) {
    const CommandResult recorded = Record(run, file);
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    const json back = ReadBack("mne", PathOf(file));
    ASSERT_EQ(back["values"].size(), 1u) << file;
    // MNE gives the values as the header's units hold them (no SI unit for
    // tesla): the prefix's factor from the sine's peaks.
    double peak = 0, csvPeak = 0;
    for (int r = 0; r < 100; ++r) {
      peak = std::max(peak, std::fabs(double(back["values"][0][r])));
      csvPeak = std::max(csvPeak, std::fabs(double(csv["values"][0][r])));
    }
    const double factor = std::pow(10.0, std::round(std::log10(peak / csvPeak)));
    EXPECT_TRUE(factor == 1e3 || factor == 1e6) << file << ": " << factor << " header units per nT";
    const double step = 2 * 1.024e-7 / (std::string(file) == "t.edf" ? 65534 : 16777214);
    for (int r = 0; r < 100; ++r)
      ASSERT_NEAR(double(back["values"][0][r]) / factor, double(csv["values"][0][r]), step) << file << " row " << r;
  }
}

// A formula of 127 characters in EDF annotations: numbered pieces of at most
// 40 bytes, cut between its tokens, that MNE's reader joins to the whole.
TEST_F(RecordValuesTest, ALongFormulaIsCutBetweenTokens) {
  std::string formula = "0.125*sin(2*π*t)";
  for (int i = 0; i < 5; ++i) formula += "+0.0625*cos(8*π*t)";
  formula += "+0.001*t+0.002*t+0.03";
  size_t characters = 0;  // π is one character (two bytes of UTF-8)
  for (unsigned char c : formula) characters += (c & 0xC0) != 0x80;
  ASSERT_EQ(characters, 127u);
  const CommandResult recorded = Record({"--rate", "100", "--seconds", "1", "--formula", "1=" + formula}, "f.edf");
  ASSERT_EQ(recorded.exitCode, 0) << recorded.err << formula;
  const json back = ReadBack("mne", PathOf("f.edf"));
  // MNE orders annotations of one onset as it likes: the numbers give the order.
  std::vector<std::string> parts;
  size_t count = 0;
  for (const auto& annotation : back["annotations"]) {
    const std::string text = annotation;
    if (text.rfind("ch1 formula ", 0) != 0) continue;
    EXPECT_LE(text.size(), 40u) << text;
    size_t number = 0, of = 0;
    ASSERT_EQ(std::sscanf(text.c_str() + 12, "%zu/%zu: ", &number, &of), 2) << text;
    ASSERT_TRUE(count == 0 || of == count) << text;
    count = of;
    ASSERT_GE(number, 1u);
    ASSERT_LE(number, of);
    if (parts.size() < of) parts.resize(of);
    EXPECT_EQ(parts[number - 1], "") << text;
    parts[number - 1] = text.substr(text.find(": ") + 2);
  }
  ASSERT_GE(parts.size(), 4u);
  std::string joined;
  auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.'; };
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) {
      EXPECT_FALSE(word(joined.back()) && word(parts[i].front())) << parts[i - 1] << " | " << parts[i];
    }
    joined += parts[i];
  }
  EXPECT_EQ(joined, formula);
  // The ten records of the run hold those pieces and room for the stretches
  // in a few annotation signals, not the most a file may have.
  const CommandResult header = RunCommand(ProgramPath("save2gdf"), {"-JSON", PathOf("f.edf")});
  ASSERT_EQ(header.exitCode, 0) << header.err;
  int annotationSignals = 0;
  const json parsed = json::parse(header.out.substr(header.out.find('{')));
  for (const auto& signal : parsed["CHANNEL"]) annotationSignals += signal["Label"] == "EDF Annotations";
  EXPECT_GE(annotationSignals, 1);
  EXPECT_LE(annotationSignals, 8);
}

// The 1 V range's top: the converter's full scale, 1, in show --json, the CSV
// metadata and the EDF header alike.
TEST_F(RecordValuesTest, OneTopForTheRangeInEveryOutput) {
  testing_blocks::BlockLayout layout = testing_blocks::DefaultBlockLayout();
  layout.entries[0].enabled = 1;
  layout.entries[0].formula = "sin(t)";
  const std::string document = PathOf("v.json");
  std::ofstream(document) << DocumentWithBlock(layout, 1);
  const CommandResult shown = RunLumet({"show", "-d", document, "--json"});
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  const json channel = json::parse(shown.out)["channels"][0];
  ASSERT_EQ(channel["range"], "1 V");
  EXPECT_EQ(channel["top"], 1.0);
  EXPECT_EQ(channel["bottom"], -1.0);
  ASSERT_EQ(Record({"-d", document, "--rows", "10"}, "v.csv").exitCode, 0);
  const json column = Metadata(PathOf("v.csv"))["tableSchema"]["columns"][1];
  EXPECT_EQ(column["schema:maxValue"], 1.0);
  EXPECT_EQ(column["schema:minValue"], -1.0);
  ASSERT_EQ(Record({"-d", document, "--rows", "10"}, "v.edf").exitCode, 0);
  const CommandResult header = RunCommand(ProgramPath("save2gdf"), {"-JSON", PathOf("v.edf")});
  ASSERT_EQ(header.exitCode, 0) << header.err;
  const json parsed = json::parse(header.out.substr(header.out.find('{')));
  EXPECT_EQ(parsed["CHANNEL"][0]["PhysicalMaximum"], 1.0);
  EXPECT_EQ(parsed["CHANNEL"][0]["PhysicalMinimum"], -1.0);
}

}  // namespace
