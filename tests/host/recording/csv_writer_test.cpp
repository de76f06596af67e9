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

TEST_F(CsvWriterTest, RowTimesAreRowTimesIntervalExactlyAfterReadingBack) {
  RecordingHeader header = TwoChannels(0);
  header.sampleInterval = 1.0 / 40000.0;
  OutputSet files;
  CsvWriter writer(files.AddOutput(PathOf("t.csv"), "-o"), CsvValues::AsDelivered);
  writer.Begin(header);
  std::vector<float> rows(2 * 5000, 0.0f);
  writer.WriteRows(123456789, rows.data(), 5000);
  writer.Finish({});
  files.Commit();
  const auto lines = Lines(PathOf("t.csv"));
  for (int r = 0; r < 5000; ++r) {
    const double t = std::strtod(lines[size_t(r) + 1].c_str(), nullptr);
    ASSERT_EQ(t, double(123456789 + r) * header.sampleInterval) << "row " << r;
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

}  // namespace
}  // namespace lumet
