/*
 * Drives CsvWriter through whole recordings and reads the finished file back from the test's
 * folder. A run goes in one order: AddOutput on an OutputSet, Begin with the header, WriteRows
 * with the channels' values interleaved, Finish with the formulas, then Commit. Formulas are
 * handed over only at Finish yet stand above rows already written, so two tests look at what ends
 * up in front. CsvField and the small reader ReadRecord cover how texts are quoted.
 */
#include "host/recording/csv_writer.h"

#include <cstdlib>

#include "tests/host/recording/recording_files_fixture.h"

namespace lumet {
namespace {

using CsvWriterTest = RecordingFiles;

TEST_F(CsvWriterTest, WritesTimesAndChannelUnitsWithEmptyFieldsForMissingValues) {
  OutputSet files;
  CsvWriter writer(files.AddOutput(PathOf("out.csv"), "-o"), CsvValues::ChannelUnits);
  writer.Begin(TwoChannels(3));
  // Each row holds channel 1, then channel 3, as fractions of their ranges. Channel 1 is
  // multiplied by 10, so -0.25 gives -2.5 V; channel 3 is centred on 5 mA, so 0.9765625 gives 6, 0
  // gives 5 and -0.9765625 gives 4. The values 2147483648, -1e8 and 1e8 count as missing and leave
  // their fields empty.
  const float rows[] = {0.5f, 0.0f, -0.25f, 0.9765625f, 2147483648.0f, -1e8f};
  writer.WriteRows(0, rows, 3);
  const float last[] = {1e8f, -0.9765625f};
  writer.WriteRows(3, last, 1);
  writer.Finish({});
  files.Commit();

  EXPECT_EQ(Lines(PathOf("out.csv")),
            (std::vector<std::string>{"time (s),ch1 (V),ch3 (mA)", "0,5,5", "0.001,-2.5,6", "0.002,,", "0.003,,4"}));
  EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"out.csv"});
}

TEST_F(CsvWriterTest, RawValuesAreTheDeliveredFloats) {
  OutputSet files;
  CsvWriter writer(files.AddOutput(PathOf("raw.csv"), "-o"), CsvValues::AsDelivered);
  writer.Begin(TwoChannels(1));
  const float rows[] = {0.1f, 2147483648.0f};
  writer.WriteRows(0, rows, 1);
  writer.Finish({});
  files.Commit();
  const auto lines = Lines(PathOf("raw.csv"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "time (s),ch1 (converter),ch3 (converter)");
  // The first six characters are compared as text, which pins 0.1f to the short form 0.1. The
  // large value is parsed back instead: its spelling is free, but the float must be the same.
  ASSERT_EQ(lines[1].substr(0, 6), "0,0.1,");
  EXPECT_EQ(std::strtof(lines[1].c_str() + 6, nullptr), 2147483648.0f);
}

TEST_F(CsvWriterTest, FormulasHandedOverLeadTheFileAsComments) {
  OutputSet files;
  CsvWriter writer(files.AddOutput(PathOf("f.csv"), "-o"), CsvValues::ChannelUnits);
  writer.Begin(TwoChannels(1));
  const float rows[] = {0.0f, 0.0f};
  writer.WriteRows(0, rows, 1);
  writer.Finish({{1, "sin(2*π*t)"}, {3, "t"}});
  files.Commit();
  EXPECT_EQ(Lines(PathOf("f.csv")), (std::vector<std::string>{"# channel 1: sin(2*π*t)", "# channel 3: t",
                                                              "time (s),ch1 (V),ch3 (mA)", "0,0,5"}));
  EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"f.csv"});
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
    // The writer is given the rounded interval 1/rate, not the rate, and must still print the
    // exact quotient: row 2147483647 at 200000/s is 10737.418235.
    header.sampleInterval = 1.0 / c.rate;
    OutputSet files;
    CsvWriter writer(files.AddOutput(PathOf("t.csv"), "-o"), CsvValues::AsDelivered);
    writer.Begin(header);
    const float row[] = {0.0f, 0.0f};
    // One row is written at a first row that may be huge, so its time has to come from the row
    // number passed here, not from a count of rows written.
    writer.WriteRows(c.row, row, 1);
    writer.Finish({});
    files.Commit();
    const auto lines = Lines(PathOf("t.csv"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], std::string(c.time) + ",0,0") << c.rate << "/s row " << c.row;
  }
}

// Neither Finish nor Commit is called. The inner scope destroys the writer, then the output set,
// before the folder is looked at.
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
      // Inside quotes a doubled quote stands for one literal quote, and the second is stepped
      // over; a lone one closes the quoted part. Commas and line feeds in between are kept as
      // text.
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

TEST_F(CsvWriterTest, StoredTextsAreQuotedAsRfc4180SaysAndCommentsCannotBreakALine) {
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

  // Read as one string because the quoted unit holds a line feed, where splitting into lines would
  // cut the heading record in two.
  std::ifstream in(PathOf("q.csv"));
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The comment is one line, its line break and backslash written out.
  const size_t comment = text.find('\n');
  EXPECT_EQ(text.substr(0, comment), "# channel 1: t\\x0a0,1,2\\\\x");
  size_t at = comment + 1;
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
  // Empty text and inner spaces stay bare; a comma, a quote, a carriage return or a line feed
  // brings the quotes.
  for (const auto& c : cases) EXPECT_EQ(CsvField(c.text), c.field) << c.text;
}

// The formulas go in front of a body of several of the mover's 1 MiB blocks,
// moved within the one file: every row arrives whole and in order.
TEST_F(CsvWriterTest, FormulasGoInFrontOfALargeBodyInPlace) {
  RecordingHeader header = TwoChannels(0);
  OutputSet files;
  CsvWriter writer(files.AddOutput(PathOf("big.csv"), "-o"), CsvValues::AsDelivered);
  writer.Begin(header);
  constexpr int Rows = 200000;
  std::vector<float> rows(size_t(Rows) * 2);
  // A float holds whole numbers exactly up to 16777216, so values up to 399999 print as plain
  // integers and row r must read 2r,2r+1.
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = float(i);
  writer.WriteRows(0, rows.data(), Rows);
  writer.MarkStoppedEarly("SIGINT after 200000 of 300000 rows");
  writer.Finish({{1, "sin(t)"}, {3, "cos(t)"}});
  files.Commit();
  const auto lines = Lines(PathOf("big.csv"));
  // Two formula comments, the headings and the closing stop note are the four extra lines, so row
  // r stands at index r + 3.
  ASSERT_EQ(lines.size(), size_t(Rows) + 4);
  EXPECT_EQ(lines[0], "# channel 1: sin(t)");
  EXPECT_EQ(lines[1], "# channel 3: cos(t)");
  EXPECT_EQ(lines[2], "time (s),ch1 (converter),ch3 (converter)");
  for (int r = 0; r < Rows; r += 997) {
    const std::string& line = lines[size_t(r) + 3];
    const size_t comma = line.find(',');
    ASSERT_EQ(line.substr(comma + 1), std::to_string(2 * r) + "," + std::to_string(2 * r + 1)) << r;
  }
  EXPECT_EQ(lines.back(), "# stopped early: SIGINT after 200000 of 300000 rows");
  EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"big.csv"});
}

}  // namespace
}  // namespace lumet
