/*
 * Writes recordings with WavWriter and reads each back by independent means: the tests' own
 * ReadWav for header fields and samples, libsndfile for frames, samples and comment, and the sox
 * command for its printed summary. The order is Begin, WriteRows, an optional MarkStoppedEarly,
 * Finish with the formulas, then Commit; the readers run only after that. Samples must come back
 * bit for bit as delivered, with no conversion to channel units.
 */
#include "host/recording/wav_writer.h"

#include <sndfile.h>

#include <cstdio>

#include "tests/host/recording/recording_files_fixture.h"
#include "tests/host/recording/wav_reader.h"

namespace lumet {
namespace {

class WavWriterTest : public RecordingFiles {
 protected:
  // count channels like the first of TwoChannels, numbered from 1.
  static RecordingHeader ChannelsHeader(int count) {
    RecordingHeader header = TwoChannels(2);
    // Entries that resize adds are copies of the first channel and so carry its number too; the
    // loop below renumbers them all, giving 1 to count without gaps or duplicates.
    header.channels.resize(size_t(count), header.channels[0]);
    for (int c = 0; c < count; ++c) header.channels[size_t(c)].channel = int16_t(c + 1);
    return header;
  }
};

// What sox --info says of a file (its warnings included).
std::string SoxInfo(const std::string& path) {
  std::string text;
  // Standard error is joined to the output so that warnings are caught. If the command cannot run,
  // the text lacks the expected phrases and the caller's checks fail.
  std::FILE* pipe = ::popen(("sox --info '" + path + "' 2>&1").c_str(), "r");
  if (pipe == nullptr) return text;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
  ::pclose(pipe);
  return text;
}

// The frames and channels libsndfile reads back, and the samples.
struct LibraryView {
  int channels = 0;
  int64_t frames = 0;
  std::vector<float> samples;
  std::string comment;
};

LibraryView ReadWithLibrary(const std::string& path) {
  LibraryView view;
  // libsndfile wants the format field zero when it opens a file for reading, hence the cleared
  // struct. A file it cannot open gives the empty view, with 0 channels and 0 frames.
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) return view;
  view.channels = info.channels;
  view.frames = info.frames;
  view.samples.resize(size_t(info.frames) * size_t(info.channels));
  sf_readf_float(file, view.samples.data(), info.frames);
  // The string belongs to the open file and is null when there is no comment, so it is tested and
  // copied before sf_close.
  if (const char* comment = sf_get_string(file, SF_STR_COMMENT)) view.comment = comment;
  sf_close(file);
  return view;
}

TEST_F(WavWriterTest, HoldsFloatTracksAsDeliveredWithTheFormulasAsComment) {
  const std::string path = PathOf("out.wav");
  OutputSet files;
  WavWriter writer(files.AddOutput(path, "-o"));
  writer.Begin(TwoChannels(3));
  const float rows[] = {0.5f, -0.25f, 0.9765625f, 1e-7f, -1.0f, 2147483648.0f};
  writer.WriteRows(0, rows, 2);
  // Two floats make a row, so row 2 starts at float 4. Splitting the rows over two calls must not
  // show in the file.
  writer.WriteRows(2, rows + 4, 1);
  writer.Finish({{1, "sin(t)"}, {3, "t"}});
  files.Commit();

  const WavContents wav = ReadWav(path);
  ASSERT_TRUE(wav.valid);
  EXPECT_EQ(wav.container, "RIFF");
  // 0xFFFE is the extensible format tag, which leaves the sample type to the sub-format, where 3
  // means IEEE float. The mask 3 below has one bit set for each of the two channels.
  EXPECT_EQ(wav.formatTag, 0xFFFE);
  EXPECT_EQ(wav.subFormat, 3);
  EXPECT_EQ(wav.channels, 2);
  EXPECT_EQ(wav.channelMask, 3u);
  EXPECT_EQ(wav.sampleRate, 1000u);
  EXPECT_EQ(wav.bitsPerSample, 32);
  EXPECT_EQ(wav.samples, std::vector<float>(std::begin(rows), std::end(rows)));
  EXPECT_EQ(wav.comment, "channel 1: sin(t)\nchannel 3: t");
  EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"out.wav"});
  const LibraryView view = ReadWithLibrary(path);
  EXPECT_EQ(view.frames, 3);
  EXPECT_EQ(view.samples, wav.samples);
}

// Any channel count has the extensible header with its full 22-byte extension,
// and reads back whole in sox and libsndfile, in either container.
TEST_F(WavWriterTest, EveryChannelCountAndContainerReadsBackInSoxAndLibsndfile) {
  const struct {
    int channels;
    WavContainer container;
    const char* expected;
  } cases[] = {{1, WavContainer::RiffUnder4GiB, "RIFF"},
               {3, WavContainer::RiffUnder4GiB, "RIFF"},
               {32, WavContainer::RiffUnder4GiB, "RIFF"},
               {2, WavContainer::AlwaysRf64, "RF64"},
               {32, WavContainer::AlwaysRf64, "RF64"}};
  for (const auto& c : cases) {
    // All cases share one folder, so the name carries both count and container; otherwise the two
    // 32-channel files would collide.
    const std::string path = PathOf("c" + std::to_string(c.channels) + c.expected + ".wav");
    OutputSet files;
    WavWriter writer(files.AddOutput(path, "-o"), c.container);
    writer.Begin(ChannelsHeader(c.channels));
    std::vector<float> rows(size_t(c.channels) * 5);
    // Multiples of 1/1024 are exact in a float, and no two are equal, so a swapped or shifted
    // sample shows up.
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = float(i) / 1024.0f;
    writer.WriteRows(0, rows.data(), 5);
    writer.Finish({});
    files.Commit();

    const WavContents wav = ReadWav(path);
    ASSERT_TRUE(wav.valid) << path;
    EXPECT_EQ(wav.container, c.expected);
    EXPECT_EQ(wav.formatTag, 0xFFFE) << path;
    EXPECT_EQ(wav.extensionSize, 22) << path;
    EXPECT_EQ(wav.validBits, 32) << path;
    EXPECT_EQ(wav.subFormat, 3) << path;
    EXPECT_EQ(wav.channels, c.channels);
    // Five rows of 4-byte floats: 32 channels give 5 × 32 × 4 = 640 bytes.
    EXPECT_EQ(wav.dataSize, rows.size() * 4) << path;
    EXPECT_EQ(wav.samples, rows) << path;
    const LibraryView view = ReadWithLibrary(path);
    EXPECT_EQ(view.channels, c.channels) << path;
    EXPECT_EQ(view.frames, 5) << path;
    EXPECT_EQ(view.samples, rows) << path;
    const std::string sox = SoxInfo(path);
    EXPECT_NE(sox.find("Channels       : " + std::to_string(c.channels)), std::string::npos) << sox;
    EXPECT_NE(sox.find("= 5 samples"), std::string::npos) << sox;
  }
}

TEST_F(WavWriterTest, ARunStoppedEarlySaysSoInItsComment) {
  const std::string path = PathOf("stopped.wav");
  OutputSet files;
  WavWriter writer(files.AddOutput(path, "-o"));
  writer.Begin(TwoChannels(3));
  const float rows[] = {0.5f, -0.25f};
  writer.WriteRows(0, rows, 1);
  writer.MarkStoppedEarly("SIGTERM after 1 of 3 rows");
  writer.Finish({{1, "t"}});
  files.Commit();
  // The stop note follows the formulas on a line of its own, and both readers must find the same
  // text.
  EXPECT_EQ(ReadWav(path).comment, "channel 1: t\nstopped early: SIGTERM after 1 of 3 rows");
  EXPECT_EQ(ReadWithLibrary(path).comment, "channel 1: t\nstopped early: SIGTERM after 1 of 3 rows");
}

}  // namespace
}  // namespace lumet
