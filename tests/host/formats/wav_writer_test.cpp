#include "host/formats/wav_writer.h"

#include <sndfile.h>

#include <cmath>
#include <cstdio>

#include "tests/host/formats/wav_reader.h"
#include "tests/support/recording_files_fixture.h"

namespace lumet {
namespace {

class WavWriterTest : public RecordingFiles {
 protected:
  // count channels like the first of TwoChannels, numbered from 1.
  static RecordingHeader ChannelsHeader(int count) {
    RecordingHeader header = TwoChannels(2);
    header.channels.resize(size_t(count), header.channels[0]);
    for (int c = 0; c < count; ++c) header.channels[size_t(c)].channel = int16_t(c + 1);
    return header;
  }
};

// What sox --info says of a file (its warnings included).
std::string SoxInfo(const std::string& path) {
  std::string text;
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
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) return view;
  view.channels = info.channels;
  view.frames = info.frames;
  view.samples.resize(size_t(info.frames) * size_t(info.channels));
  sf_readf_float(file, view.samples.data(), info.frames);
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
  writer.WriteRows(2, rows + 4, 1);
  writer.Finish({{1, "sin(t)"}, {3, "t"}});
  files.Commit();

  const WavContents wav = ReadWav(path);
  ASSERT_TRUE(wav.valid);
  EXPECT_EQ(wav.container, "RIFF");
  EXPECT_EQ(wav.formatTag, 0xFFFE);
  EXPECT_EQ(wav.subFormat, 3);
  EXPECT_EQ(wav.channels, 2);
  EXPECT_EQ(wav.channelMask, 3u);
  EXPECT_EQ(wav.sampleRate, 1000u);
  EXPECT_EQ(wav.bitsPerSample, 32);
  // The marker 2^31 is no sample: it is stored as NaN, and its stretch is told in the comment.
  ASSERT_EQ(wav.samples.size(), 6u);
  EXPECT_EQ(std::vector<float>(wav.samples.begin(), wav.samples.end() - 1),
            std::vector<float>(std::begin(rows), std::end(rows) - 1));
  EXPECT_TRUE(std::isnan(wav.samples[5]));
  EXPECT_EQ(wav.comment, "channel 1: sin(t)\nchannel 3: t\nchannel 3 without values: 0.002 s to 0.003 s");
  EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"out.wav"});
  const LibraryView view = ReadWithLibrary(path);
  EXPECT_EQ(view.frames, 3);
  ASSERT_EQ(view.samples.size(), 6u);
  EXPECT_EQ(view.samples[4], -1.0f);
  EXPECT_TRUE(std::isnan(view.samples[5]));
}

// The values the extension delivers in place of a reading (2^31, -1e8) are NaN
// in the file, a value beyond reach (+1e8) stays as delivered; the comment
// lists both kinds of stretch, and the seed and π reach it as ASCII.
TEST_F(WavWriterTest, ValuesWithoutAReadingAreNanAndTheCommentIsAscii) {
  const std::string path = PathOf("nan.wav");
  RecordingHeader header = TwoChannels(4);
  header.seed = 7;
  OutputSet files;
  WavWriter writer(files.AddOutput(path, "-o"));
  writer.Begin(header);
  const float rows[] = {2147483648.0f, 0.5f, 1e8f, 0.25f, -1e8f, 99999992.0f, 0.125f, -0.125f};
  writer.WriteRows(0, rows, 4);
  writer.Finish({{1, "ln(sin(2*\xCF\x80*t))"}, {3, "2*\xE2\x88\x8F+\xC2\xB5"}});
  files.Commit();
  const LibraryView view = ReadWithLibrary(path);
  ASSERT_EQ(view.samples.size(), 8u);
  for (size_t i : {0u, 4u}) EXPECT_TRUE(std::isnan(view.samples[i])) << i;
  EXPECT_EQ(view.samples[2], 1e8f);
  EXPECT_EQ(view.samples[5], 99999992.0f) << "a large reading is a reading";
  EXPECT_EQ(view.samples[6], 0.125f);
  EXPECT_EQ(view.comment,
            "channel 1: ln(sin(2*pi*t))\nchannel 3: 2*pi+?\nseed: 7\nchannel 1 partly without values: 0 s to 0.003 s\n"
            "channel 1 beyond reach: 0.001 s to 0.002 s");
}

// Any channel count has the extensible header with its full 22-byte extension,
// and reads back whole in sox and libsndfile, in either container.
TEST_F(WavWriterTest, EveryChannelCountAndContainerReadsBackInSoxAndLibsndfile) {
  const struct {
    int channels;
    WavContainer container;
    const char* expected;
    uint32_t mask;  // speaker positions: front centre for one, front left and right for two, none beyond
  } cases[] = {{1, WavContainer::RiffUnder4GiB, "RIFF", 0x4}, {3, WavContainer::RiffUnder4GiB, "RIFF", 0},
               {4, WavContainer::RiffUnder4GiB, "RIFF", 0},   {6, WavContainer::RiffUnder4GiB, "RIFF", 0},
               {8, WavContainer::RiffUnder4GiB, "RIFF", 0},   {32, WavContainer::RiffUnder4GiB, "RIFF", 0},
               {2, WavContainer::AlwaysRf64, "RF64", 0x3},    {8, WavContainer::AlwaysRf64, "RF64", 0},
               {32, WavContainer::AlwaysRf64, "RF64", 0}};
  for (const auto& c : cases) {
    const std::string path = PathOf("c" + std::to_string(c.channels) + c.expected + ".wav");
    OutputSet files;
    WavWriter writer(files.AddOutput(path, "-o"), c.container);
    writer.Begin(ChannelsHeader(c.channels));
    std::vector<float> rows(size_t(c.channels) * 5);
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
    EXPECT_EQ(wav.channelMask, c.mask) << path;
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
  EXPECT_EQ(ReadWav(path).comment, "channel 1: t\nstopped early: SIGTERM after 1 of 3 rows");
  EXPECT_EQ(ReadWithLibrary(path).comment, "channel 1: t\nstopped early: SIGTERM after 1 of 3 rows");
}

}  // namespace
}  // namespace lumet
