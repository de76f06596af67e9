/*
 * Writes small recordings through SigrokWriter into the fixture's folder and reads them back with
 * other programs: Python's zipfile, sigrok-cli and configparser. Samples go in as rows of
 * interleaved converter units, one float per channel, and come out scaled by the header's centre
 * and unitsPerConverter. A completed session runs in the order AddOutput, Begin, WriteRows,
 * Finish, Commit, and is read only after the commit. The expected values are worked out by hand
 * from the same scales, so a change to the scaling, chunking or metadata keys shows up here.
 */
#include "host/formats/sigrok_writer.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "tests/host/formats/read_back.h"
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
    rows[size_t(r) * 2] = float(r) / 256.0f;                     // ×10 V
    // Row 7 of ch3 holds a marker, not a reading. At 1000 Hz it covers 0.007 s to 0.008 s, the
    // stretch expected in the metadata below.
    rows[size_t(r) * 2 + 1] = r == 7 ? -1e8f : -float(r) / 512;  // 5 mA + × 2 / 1.953125 mA
  }
  // The split at row 120 falls inside the second chunk of 100, so that chunk must be filled from
  // both calls. The offset 240 is 120 rows of two channels.
  writer.WriteRows(0, rows.data(), 120);
  writer.WriteRows(120, rows.data() + 240, 130);
  // Comes before Finish, because the reason belongs in the metadata, the last entry of the
  // session.
  writer.MarkStoppedEarly("SIGINT after 250 of 300 rows");
  // Formulas are keyed by channel number, 1 and 3, while the entry names use the position, so ch3
  // is analog-1-2.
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
  // Index 3 of the second chunk is row 103. Its value, 4.0234375, is exact in a float, so plain
  // equality holds; the ch3 value further down is not exact and needs the float comparison.
  EXPECT_EQ(floats["analog-1-1-2"][3], 103.0 / 256.0 * 10.0);
  EXPECT_TRUE(floats["analog-1-2-1"][7].is_null());
  // The third chunk holds rows 200 to 249, so index 49 is the last row: 5 - 0.498 = 4.502 mA.
  EXPECT_FLOAT_EQ(floats["analog-1-2-3"][49], 5.0 - 249.0 / 512.0 * 2.0 / 1.953125);
  const std::string metadata = zip["texts"]["metadata"];
  for (const char* line :
       {"[device 1]\n", "samplerate=1000 Hz\n", "total analog=2\n", "analog1=ch1\n", "analog2=ch3\n", "seed=12\n",
        "ch1 units=V\n", "ch3 units=mA\n", "ch3 range=4 to 6\n", "ch1 formula=sin(2*π*t)\n",
        "ch3 without values=0.007 s to 0.008 s\n", "stopped early=SIGINT after 250 of 300 rows\n"})
    EXPECT_NE(metadata.find(line), std::string::npos) << line << " in\n" << metadata;
  EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"run.sr"});
}

// sigrok-cli reads a session of several chunks: the values in order.
TEST_F(SigrokWriterTest, SigrokCliReadsTheChunksInOrder) {
  RecordingHeader header = TwoChannels(250);
  // With one channel left, a row is a single float and rows[r] is row r.
  header.channels.resize(1);
  OutputSet files;
  // 250 rows in chunks of 64 make three full chunks and one of 58. The marked row 100 lies in the
  // second.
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
      // The scale of 10 V makes r / 1024 read as r / 102.4. The tolerance is relative, so row 0
      // must read back as exactly 0.
      EXPECT_NEAR(double(values[size_t(r)]), r / 102.4, 1e-5 * r / 102.4) << r;
    }
  }
}

TEST_F(SigrokWriterTest, AnUnfinishedSessionLeavesNoFileAndStandardOutputIsRefused) {
  {
    // The scope ends without Finish or Commit, after five full chunks of 10 rows and with only
    // half of the announced 100 rows. The writer is destroyed before the OutputSet it writes
    // through.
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

// sigrok's readers show every analog channel in V: a channel in volts with a
// prefix is stored in volts, and one in other units keeps its values, which
// only the metadata's units say what they are.
TEST_F(SigrokWriterTest, PrefixedVoltsAreStoredInVoltsOtherUnitsAsTheyAre) {
  RecordingHeader header = TwoChannels(3);
  header.channels[0].units = "mV";
  header.channels[0].unitsPerConverter = 512.0;  // the 500 mV range: 1 converter unit is 512 mV
  header.channels[1].units = "Pa";
  header.channels[1].centre = 0.0;
  header.channels[1].unitsPerConverter = 1000.0;
  // Copied after channel 0 was changed, so only the number, units and scale need setting. It is
  // third in order, hence values[2] below.
  ChannelScale micro = header.channels[0];
  micro.channel = 4;
  micro.units = "\xC2\xB5V";  // µV
  micro.unitsPerConverter = 1000.0;
  header.channels.push_back(micro);
  OutputSet files;
  SigrokWriter writer(files.AddOutput(PathOf("units.sr"), "-o"), 100);
  writer.Begin(header);
  // Three rows of ch1, ch3, ch4. Row 0 is 0.48828125 × 512 mV = 0.25 V, 0.25 × 1000 = 250 Pa and
  // 0.5 × 1000 µV = 0.0005 V.
  const float rows[] = {0.48828125f, 0.25f, 0.5f, -0.25f, -0.125f, 0.25f, 0.0f, 0.0f, 0.0f};
  writer.WriteRows(0, rows, 3);
  writer.Finish({});
  files.Commit();

  const CommandResult analog = RunCommand("/usr/bin/sigrok-cli", {"-i", PathOf("units.sr"), "-O", "analog"});
  // sigrok-cli 0.7.2 exits 1 after its analog output, on a failed assertion of its own as it ends.
  EXPECT_EQ(analog.err.find("Error"), std::string::npos) << analog.err;
  // The search starts at 1 to skip the ch1 that opens the output, so the text compared runs up to
  // the second ch1 line.
  EXPECT_EQ(analog.out.substr(0, analog.out.find("ch1", 1)), "ch1: 0.25 V DC\n") << analog.out;
  EXPECT_NE(analog.out.find("ch3: 250.00 V DC\n"), std::string::npos) << analog.out;  // 250 Pa, as the format can

  const nlohmann::json session = ReadBack("sr", PathOf("units.sr"));
  ASSERT_EQ(session["values"].size(), 3u);
  EXPECT_DOUBLE_EQ(double(session["values"][0][0]), 0.25);
  EXPECT_DOUBLE_EQ(double(session["values"][0][1]), -0.128);
  EXPECT_DOUBLE_EQ(double(session["values"][1][0]), 250.0);
  EXPECT_DOUBLE_EQ(double(session["values"][2][0]), 0.0005);
  // The expected ranges are the centre plus and minus 0.9765625 converter units: 512 mV gives 500
  // mV, listed as 0.5 because the units line says V.
  const std::string metadata = ReadBack("zip", PathOf("units.sr"))["texts"]["metadata"];
  for (const char* line :
       {"ch1 units=V\n", "ch1 range=-0.5 to 0.5\n", "ch3 units=Pa\n", "ch3 range=-976.5625 to 976.5625\n",
        "ch4 units=V\n", "ch4 range=-0.0009765625 to 0.0009765625\n"})
    EXPECT_NE(metadata.find(line), std::string::npos) << line << " in\n" << metadata;
}

// Python's configparser, strict as it is by default, reads the metadata: every
// key occurs once, a channel's stretches of one kind listed under one key.
TEST_F(SigrokWriterTest, ConfigparserReadsTheMetadataWithEachKeyOnce) {
  RecordingHeader header = TwoChannels(3000);
  header.seed = 5;
  header.startTime = "2026-12-19T00:31:12Z";
  OutputSet files;
  SigrokWriter writer(files.AddOutput(PathOf("keys.sr"), "-o"), 1000);
  writer.Begin(header);
  std::vector<float> rows(3000 * 2, 0.0f);
  // Rows 1200 and 1201 join into one full stretch. Rows 2000 and 2050 have readings between them
  // and are listed as one partial stretch, 2 s to 2.051 s; an end is the time of the row after the
  // last marked one.
  for (int r : {7, 1200, 1201, 2000, 2050}) rows[size_t(r) * 2 + 1] = 2147483648.0f;  // ch3
  for (int r = 500; r < 510; ++r) rows[size_t(r) * 2] = -1e8f;                        // ch1
  writer.WriteRows(0, rows.data(), 3000);
  writer.MarkStoppedEarly("SIGINT after 3000 rows");
  writer.Finish({{1, "sin(2*π*t)"}, {3, "t"}});
  files.Commit();

  // A strict parser raises an error on a repeated key, so the exit code checked below is itself
  // the test for duplicates. Without interpolation a percent sign in a value stays plain text.
  const char* script =
      "import configparser, json, sys, zipfile\n"
      "parser = configparser.ConfigParser(interpolation=None)\n"
      "parser.read_string(zipfile.ZipFile(sys.argv[1]).read('metadata').decode('utf-8'))\n"
      "print(json.dumps({name: dict(parser[name]) for name in parser.sections()}))\n";
  const CommandResult read = RunCommand("/usr/bin/python3", {"-c", script, PathOf("keys.sr")});
  ASSERT_EQ(read.exitCode, 0) << read.err;
  const nlohmann::json sections = nlohmann::json::parse(read.out);
  EXPECT_EQ(sections["device 1"]["samplerate"], "1000 Hz");
  EXPECT_EQ(sections["device 1"]["analog2"], "ch3");
  const nlohmann::json& recording = sections["lumet recording"];
  EXPECT_EQ(recording["seed"], "5");
  EXPECT_EQ(recording["ch1 formula"], "sin(2*π*t)");
  EXPECT_EQ(recording["ch1 without values"], "0.5 s to 0.51 s");
  EXPECT_EQ(recording["ch3 without values"], "0.007 s to 0.008 s, 1.2 s to 1.202 s");
  EXPECT_EQ(recording["ch3 partly without values"], "2 s to 2.051 s");
  EXPECT_EQ(recording["stopped early"], "SIGINT after 3000 rows");
}

}  // namespace
}  // namespace lumet
