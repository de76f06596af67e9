#include "host/formats/csv_writer.h"

#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>

#include "tests/support/one_cpu.h"
#include "tests/support/recording_files_fixture.h"
#include "tests/support/test_paths.h"

namespace lumet {
namespace {

using CsvWriterTest = RecordingFiles;

TEST_F(CsvWriterTest, WritesTimesAndChannelUnitsWithEmptyFieldsForMissingValues) {
  OutputSet files;
  CsvWriter writer(files.AddOutput(PathOf("out.csv"), "-o"), CsvValues::ChannelUnits);
  writer.Begin(TwoChannels(3));
  const float rows[] = {0.5f, 0.0f, -0.25f, 0.9765625f, 2147483648.0f, -1e8f};
  writer.WriteRows(0, rows, 3);
  const float last[] = {1e8f, -0.9765625f};
  writer.WriteRows(3, last, 1);
  writer.Finish({});
  files.Commit();

  EXPECT_EQ(Lines(PathOf("out.csv")), (std::vector<std::string>{"time (s),ch1 (V),ch3 (mA)", "0,5,5", "0.001,-2.5,6",
                                                                "0.002,,", "0.003,1e+09,4"}));
  EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"out.csv"});
}

TEST_F(CsvWriterTest, RawValuesAreTheDeliveredFloats) {
  OutputSet files;
  CsvWriter writer(files.AddOutput(PathOf("raw.csv"), "-o"), CsvValues::AsDelivered);
  writer.Begin(TwoChannels(1));
  // A large reading is a reading, and +1e8 (beyond reach) the clamp; the values
  // that stand for none are empty, as in every CSV.
  const float rows[] = {0.1f, 2147483648.0f, 99999992.0f, -1e8f, 1e8f, -0.5f};
  writer.WriteRows(0, rows, 3);
  writer.Finish({});
  files.Commit();
  EXPECT_EQ(Lines(PathOf("raw.csv")), (std::vector<std::string>{"time (s),ch1 (converter),ch3 (converter)", "0,0.1,",
                                                                "0.001,9.999999e+07,", "0.002,1e+08,-0.5"}));
}

// Formulas, ranges, the seed, the rate, the start, the stretches without
// values and an early stop: in NAME.csv-metadata.json, the table plain rows.
TEST_F(CsvWriterTest, WhatTheTableCannotHoldGoesIntoItsMetadataFile) {
  RecordingHeader header = TwoChannels(2500);
  header.seed = 41;
  header.startTime = "2026-12-19T00:31:12Z";
  OutputSet files;
  CsvWriter writer(files.AddOutput(PathOf("f.csv"), "-o"), CsvValues::ChannelUnits,
                   &files.AddOutput(PathOf("f.csv-metadata.json"), "-o"));
  writer.Begin(header);
  // Channel 3 without values in rows 1 and 2, then from row 2400 to the end.
  std::vector<float> rows(2500 * 2, 0.0f);
  rows[1 * 2 + 1] = rows[2 * 2 + 1] = 2147483648.0f;
  for (int r = 2400; r < 2500; ++r) rows[size_t(r) * 2 + 1] = -1e8f;
  writer.WriteRows(0, rows.data(), 2500);
  writer.MarkStoppedEarly("SIGINT after 2500 of 3000 rows");
  writer.Finish({{1, "pulse(5*t, 0.25)"}, {3, "t\n\"x\""}});
  files.Commit();

  const auto lines = Lines(PathOf("f.csv"));
  ASSERT_EQ(lines.size(), 2501u);
  EXPECT_EQ(lines[0], "time (s),ch1 (V),ch3 (mA)");
  EXPECT_EQ(lines[2], "0.001,0,");
  const auto metadata = nlohmann::json::parse(std::ifstream(PathOf("f.csv-metadata.json")));
  EXPECT_EQ(metadata["@context"], "http://www.w3.org/ns/csvw");
  EXPECT_EQ(metadata["url"], "f.csv");
  EXPECT_EQ(metadata["dc:created"]["@value"], "2026-12-19T00:31:12Z");
  std::map<std::string, nlohmann::json> facts;
  for (const auto& fact : metadata["schema:additionalProperty"]) facts[fact["schema:name"]] = fact["schema:value"];
  EXPECT_EQ(facts["sample rate"], 1000);
  EXPECT_EQ(facts["seed"], 41);
  EXPECT_EQ(facts["stopped early"], "SIGINT after 2500 of 3000 rows");
  const auto& columns = metadata["tableSchema"]["columns"];
  ASSERT_EQ(columns.size(), 3u);
  EXPECT_EQ(columns[0]["titles"], "time (s)");
  EXPECT_EQ(columns[0]["schema:unitText"], "s");
  EXPECT_EQ(columns[1]["titles"], "ch1 (V)");
  EXPECT_EQ(columns[1]["datatype"], "double");
  EXPECT_EQ(columns[1]["schema:unitText"], "V");
  EXPECT_EQ(columns[1]["dc:description"], "pulse(5*t, 0.25)");
  // The converter's full scale: ±10 V; 4 to 6 mA set in the dialog is 5 ± 1.024 mA.
  EXPECT_EQ(columns[1]["schema:minValue"], -10.0);
  EXPECT_EQ(columns[1]["schema:maxValue"], 10.0);
  EXPECT_DOUBLE_EQ(columns[2]["schema:minValue"], 3.976);
  EXPECT_DOUBLE_EQ(columns[2]["schema:maxValue"], 6.024);
  EXPECT_EQ(columns[2]["dc:description"], "t\n\"x\"");
  EXPECT_FALSE(columns[1].contains("schema:additionalProperty"));
  const auto& stretches = columns[2]["schema:additionalProperty"];
  ASSERT_EQ(stretches.size(), 2u);
  EXPECT_EQ(stretches[0]["schema:name"], "without values");
  EXPECT_EQ(stretches[0]["schema:minValue"], 0.001);
  EXPECT_EQ(stretches[0]["schema:maxValue"], 0.003);
  EXPECT_EQ(stretches[1]["schema:minValue"], 2.4);
  EXPECT_EQ(stretches[1]["schema:maxValue"], 2.5);
  EXPECT_EQ(FilesInFolder(), (std::vector<std::string>{"f.csv", "f.csv-metadata.json"}));
}

// Row k's time is k ÷ rate written as the exact decimal, at every rate of the host.
TEST_F(CsvWriterTest, RowTimesAreExactDecimals) {
  struct Case {
    double rate;
    int64_t row;
    const char* time;
  };
  const Case cases[] = {
      {100, 0, "0"},          {100, 7, "0.07"},        {100, 2147483647, "21474836.47"},
      {2000, 9, "0.0045"},    {2000, 2000, "1"},       {2000, 2001, "1.0005"},
      {40000, 1, "0.000025"}, {200000, 3, "0.000015"}, {200000, 2147483647, "10737.418235"},
      {400, 3, "0.0075"},     {200000, 200000, "1"},   {200000, 1234567, "6.172835"},
  };
  for (const Case& c : cases) {
    RecordingHeader header = TwoChannels(0);
    header.sampleInterval = 1.0 / c.rate;
    OutputSet files;
    CsvWriter writer(files.AddOutput(PathOf("t.csv"), "-o"), CsvValues::AsDelivered);
    writer.Begin(header);
    const float row[] = {0.0f, 0.0f};
    writer.WriteRows(c.row, row, 1);
    writer.Finish({});
    files.Commit();
    const auto lines = Lines(PathOf("t.csv"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], std::string(c.time) + ",0,0") << c.rate << "/s row " << c.row;
  }
}

TEST_F(CsvWriterTest, AnUnfinishedRecordingLeavesNoFile) {
  {
    OutputSet files;
    CsvWriter writer(files.AddOutput(PathOf("gone.csv"), "-o"), CsvValues::ChannelUnits);
    writer.Begin(TwoChannels(1));
    const float rows[] = {0.0f, 0.0f};
    writer.WriteRows(0, rows, 1);
  }
  EXPECT_TRUE(FilesInFolder().empty());
}

// The fields of one CSV record as RFC 4180 reads them, from text starting at at;
// at is left after the record's line end.
std::vector<std::string> ReadRecord(const std::string& text, size_t& at) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (quoted) {
      if (c == '"' && at + 1 < text.size() && text[at + 1] == '"') {
        fields.back() += '"';
        ++at;
      } else if (c == '"') {
        quoted = false;
      } else {
        fields.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else if (c == '\n') {
      ++at;
      break;
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

TEST_F(CsvWriterTest, StoredTextsAreQuotedAsRfc4180Says) {
  RecordingHeader header = TwoChannels(1);
  const std::string hostile = "V,x\nfoo\"\x1b[31m";
  header.channels[0].units = hostile;
  OutputSet files;
  CsvWriter writer(files.AddOutput(PathOf("q.csv"), "-o"), CsvValues::ChannelUnits);
  writer.Begin(header);
  const float rows[] = {0.5f, 0.0f};
  writer.WriteRows(0, rows, 1);
  writer.Finish({{1, "t\n0,1,2\\x"}});
  files.Commit();

  std::ifstream in(PathOf("q.csv"));
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t at = 0;
  EXPECT_EQ(ReadRecord(text, at), (std::vector<std::string>{"time (s)", "ch1 (" + hostile + ")", "ch3 (mA)"}));
  EXPECT_EQ(ReadRecord(text, at), (std::vector<std::string>{"0", "5", "5"}));
  EXPECT_EQ(at, text.size());
}

TEST_F(CsvWriterTest, CsvFieldQuotesOnlyWhatNeedsIt) {
  const struct {
    const char* text;
    const char* field;
  } cases[] = {{"V", "V"},
               {"", ""},
               {"a b", "a b"},
               {"a,b", "\"a,b\""},
               {"say \"hi\"", "\"say \"\"hi\"\"\""},
               {"a\rb", "\"a\rb\""},
               {"a\nb", "\"a\nb\""}};
  for (const auto& c : cases) EXPECT_EQ(CsvField(c.text), c.field) << c.text;
}

// The values of a seeded run (a xorshift generator): converter values across
// the range and beyond it, every float pattern in raw values, the edge floats,
// in blocks of uneven sizes. The files in data/ were checked with numpy when
// written: every field in units maps back to its delivered float wherever a
// double tells that float's value from its neighbours', and reads back as the
// float32 nearest the value in units; every byte must stay.
std::vector<float> SeededValues(size_t count) {
  uint32_t state = 2463534242u;
  const float edges[] = {0.0f,         -0.0f,  FLT_MIN,       -FLT_MIN,    FLT_MAX,     -FLT_MAX,
                         FLT_TRUE_MIN, 1e-40f, 1.0f,          -1.0f,       0.1f,        1e7f,
                         1e8f,         -1e8f,  2147483648.0f, 99999992.0f, 16777216.0f, 0.9765625f};
  std::vector<float> values;
  for (size_t i = 0; i < count; ++i) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    float value;
    switch (i % 4) {
      case 0:  // a converter value in range
        value = float(double(state) / 4294967296.0 * 2.0 - 1.0);
        break;
      case 1: {  // any finite float pattern
        uint32_t bits = state;
        if ((bits & 0x7F800000u) == 0x7F800000u) bits &= 0xBFFFFFFFu;
        std::memcpy(&value, &bits, sizeof(value));
        break;
      }
      case 2:  // a few digits
        value = float(int32_t(state % 20001u) - 10000) / 1000.0f;
        break;
      default:
        value = edges[state % (sizeof(edges) / sizeof(edges[0]))];
    }
    values.push_back(value);
  }
  return values;
}

// With a second CPU the larger blocks are formatted in parts on several
// threads; on one CPU the writer does it all: the file is the same.
TEST_F(CsvWriterTest, ASeededRunIsByteForByteTheReferenceFile) {
  const struct {
    CsvValues values;
    const char* reference;
  } cases[] = {{CsvValues::ChannelUnits, "seeded_units.csv"}, {CsvValues::AsDelivered, "seeded_raw.csv"}};
  const int blocks[] = {1, 7, 500, 3, 1200, 289};
  const std::vector<float> values = SeededValues(2000 * 2);
  for (bool oneCpu : {false, true}) {
    std::unique_ptr<OneCpu> narrowed = oneCpu ? std::make_unique<OneCpu>() : nullptr;
    for (const auto& c : cases) {
      RecordingHeader header = TwoChannels(2000);
      header.sampleInterval = 1.0 / 200000;
      OutputSet files;
      CsvWriter writer(files.AddOutput(PathOf("run.csv"), "-o"), c.values);
      writer.Begin(header);
      int64_t row = 0;
      for (int rows : blocks) {
        writer.WriteRows(row, values.data() + size_t(row) * 2, rows);
        row += rows;
      }
      ASSERT_EQ(row, 2000);
      writer.Finish({});
      files.Commit();
      std::ifstream written(PathOf("run.csv"), std::ios::binary);
      std::ifstream reference(TestSourceDir() + "/host/formats/data/" + c.reference, std::ios::binary);
      ASSERT_TRUE(reference) << c.reference;
      const std::string got((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
      const std::string want((std::istreambuf_iterator<char>(reference)), std::istreambuf_iterator<char>());
      EXPECT_TRUE(got == want) << c.reference << (oneCpu ? " on one CPU: " : ": ") << got.size() << " bytes written, "
                               << want.size() << " expected";
    }
  }
}

}  // namespace
}  // namespace lumet
