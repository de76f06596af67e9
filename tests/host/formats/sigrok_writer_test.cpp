#include "host/formats/sigrok_writer.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "tests/support/read_back.h"
#include "tests/support/recording_files_fixture.h"
#include "tests/support/run_command.h"
#include "tests/support/test_paths.h"

namespace lumet {
namespace {

using SigrokWriterTest = RecordingFiles;

// Chunks of each channel as they fill, stored uncompressed, in the channel's
// units with NaN for values without a reading; the metadata last.
TEST_F(SigrokWriterTest, ChunksPerChannelInTheChannelsUnitsWithTheMetadataLast) {
  RecordingHeader header = TwoChannels(250);
  header.seed = 12;
  OutputSet files;
  SigrokWriter writer(files.AddOutput(PathOf("run.sr"), "-o"), 100);
  writer.Begin(header);
  std::vector<float> rows(250 * 2);
  for (int r = 0; r < 250; ++r) {
    rows[size_t(r) * 2] = r == 5 ? 1e8f : float(r) / 256.0f;     // ×10 V; beyond reach at row 5
    rows[size_t(r) * 2 + 1] = r == 7 ? -1e8f : -float(r) / 512;  // 5 mA + × 2 / 1.953125 mA
  }
  writer.WriteRows(0, rows.data(), 120);
  writer.WriteRows(120, rows.data() + 240, 130);
  writer.MarkStoppedEarly("SIGINT after 250 of 300 rows");
  writer.Finish({{1, "sin(2*π*t)"}, {3, "t"}});
  files.Commit();

  const nlohmann::json zip = ReadBack("zip", PathOf("run.sr"));
  std::vector<std::string> names;
  for (const auto& entry : zip["entries"]) {
    names.push_back(entry["name"]);
    EXPECT_TRUE(entry["stored"]) << entry["name"];
  }
  EXPECT_EQ(names, (std::vector<std::string>{"version", "analog-1-1-1", "analog-1-2-1", "analog-1-1-2", "analog-1-2-2",
                                             "analog-1-1-3", "analog-1-2-3", "metadata"}));
  EXPECT_EQ(zip["texts"]["version"], "2");
  const nlohmann::json& floats = zip["floats"];
  EXPECT_EQ(floats["analog-1-1-1"].size(), 100u);
  EXPECT_EQ(floats["analog-1-1-3"].size(), 50u);
  EXPECT_EQ(floats["analog-1-1-2"][3], 103.0 / 256.0 * 10.0);
  EXPECT_TRUE(floats["analog-1-2-1"][7].is_null());
  EXPECT_EQ(floats["analog-1-1-1"][5], 1e9) << "beyond reach: held at the clamp, in volts";
  EXPECT_FLOAT_EQ(floats["analog-1-2-3"][49], 5.0 - 249.0 / 512.0 * 2.0 / 1.953125);
  const std::string metadata = zip["texts"]["metadata"];
  for (const char* line : {"[device 1]\n", "samplerate=1000 Hz\n", "total analog=2\n", "analog1=ch1\n", "analog2=ch3\n",
                           "seed=12\n", "ch1 units=V\n", "ch3 units=mA\n", "ch3 range=3.976 to 6.024\n",
                           "ch1 formula=sin(2*π*t)\n", "ch3 without values=0.007 s to 0.008 s\n",
                           "ch1 beyond reach=0.005 s to 0.006 s\n", "stopped early=SIGINT after 250 of 300 rows\n"})
    EXPECT_NE(metadata.find(line), std::string::npos) << line << " in\n" << metadata;
  EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"run.sr"});
}

// sigrok-cli reads a session of several chunks: the values in order.
TEST_F(SigrokWriterTest, SigrokCliReadsTheChunksInOrder) {
  RecordingHeader header = TwoChannels(250);
  header.channels.resize(1);
  OutputSet files;
  SigrokWriter writer(files.AddOutput(PathOf("one.sr"), "-o"), 64);
  writer.Begin(header);
  std::vector<float> rows(250);
  for (int r = 0; r < 250; ++r) rows[size_t(r)] = r == 100 ? 2147483648.0f : float(r) / 1024.0f;
  writer.WriteRows(0, rows.data(), 250);
  writer.Finish({});
  files.Commit();
  const nlohmann::json session = ReadBack("sr", PathOf("one.sr"));
  EXPECT_EQ(session["channelLine"], "; Channels (1/1): ch1");
  ASSERT_EQ(session["values"].size(), 1u);
  const nlohmann::json& values = session["values"][0];
  ASSERT_EQ(values.size(), 250u);
  for (int r = 0; r < 250; ++r) {
    if (r == 100) {
      EXPECT_TRUE(values[size_t(r)].is_null());
    } else {
      EXPECT_NEAR(double(values[size_t(r)]), r / 102.4, 1e-5 * r / 102.4) << r;
    }
  }
}

TEST_F(SigrokWriterTest, AnUnfinishedSessionLeavesNoFileAndStandardOutputIsRefused) {
  {
    OutputSet files;
    SigrokWriter writer(files.AddOutput(PathOf("gone.sr"), "-o"), 10);
    writer.Begin(TwoChannels(100));
    std::vector<float> rows(2 * 50, 0.25f);
    writer.WriteRows(0, rows.data(), 50);
  }
  EXPECT_EQ(FilesInFolder(), std::vector<std::string>{});
  OutputSet files;
  EXPECT_THROW(SigrokWriter(files.AddOutput("-", "-o")), OutputError);
}

}  // namespace
}  // namespace lumet
