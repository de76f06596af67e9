#include "host/formats/wav_writer.h"

#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "host/formats/wav_comment.h"
#include "tests/host/formats/wav_reader.h"
#include "tests/support/recording_files_fixture.h"
#include "tests/support/run_command.h"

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
  // Channel 1's ±1 are ±10 V; channel 3's are 5 mA ∓ 2/1.953125 mA (its 4 to 6 mA at the nominal top).
  EXPECT_EQ(wav.comment,
            "full scale -1..1 per channel:\nch1 -10..10 V: sin(t)\nch3 3.976..6.024 mA: t\n"
            "ch3 without values: 0.002 s to 0.003 s");
  EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"out.wav"});
  const LibraryView view = ReadWithLibrary(path);
  EXPECT_EQ(view.frames, 3);
  ASSERT_EQ(view.samples.size(), 6u);
  EXPECT_EQ(view.samples[4], -1.0f);
  EXPECT_TRUE(std::isnan(view.samples[5]));
}

// Every value the extension delivers in place of a reading (2^31, +1e8, -1e8)
// is NaN in the file; the seed, π and µ reach the comment as ASCII.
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
  for (size_t i : {0u, 2u, 4u}) EXPECT_TRUE(std::isnan(view.samples[i])) << i;
  EXPECT_EQ(view.samples[5], 99999992.0f) << "a large reading is a reading";
  EXPECT_EQ(view.samples[6], 0.125f);
  EXPECT_EQ(view.comment,
            "full scale -1..1 per channel:\nch1 -10..10 V: ln(sin(2*pi*t))\nch3 3.976..6.024 mA: 2*pi+u\nseed: 7\n"
            "ch1 without values: 0 s to 0.003 s");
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
  const std::string comment =
      "full scale -1..1 per channel:\nch1 -10..10 V: t\nch3 3.976..6.024 mA\nstopped early: SIGTERM after 1 of 3 rows";
  EXPECT_EQ(ReadWav(path).comment, comment);
  EXPECT_EQ(ReadWithLibrary(path).comment, comment);
}

// What Python's soundfile (libsndfile of the system, 64-bit) returns as the comment.
std::string SoundfileComment(const std::string& path) {
  const CommandResult read =
      RunCommand("/usr/bin/python3",
                 {"-c", "import soundfile, sys; sys.stdout.write(soundfile.SoundFile(sys.argv[1]).comment)", path});
  EXPECT_EQ(read.exitCode, 0) << read.err;
  return read.out;
}

// The comment's budget is what libsndfile returns: a comment of
// MostWavCommentBytes comes back whole, one byte more comes back empty.
TEST_F(WavWriterTest, LibsndfileReturnsCommentsUpToTheBudgetOnly) {
  for (const size_t length : {MostWavCommentBytes, MostWavCommentBytes + 1}) {
    const std::string path = PathOf("limit" + std::to_string(length) + ".wav");
    SF_INFO info{};
    info.samplerate = 1000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr);
    const std::string comment(length, 'c');
    sf_set_string(file, SF_STR_COMMENT, comment.c_str());
    const float sample = 0.5f;
    sf_writef_float(file, &sample, 1);
    sf_close(file);
    const std::string expected = length <= MostWavCommentBytes ? comment : "";
    EXPECT_EQ(ReadWithLibrary(path).comment, expected) << length;
    EXPECT_EQ(SoundfileComment(path), expected) << length;
  }
}

// 32 channels with formulas of 127 characters and many stretches: the comment
// still comes back, every channel's scale in it; as many formulas as fit are
// there whole, and a line counts the others.
TEST_F(WavWriterTest, ALongCommentKeepsEveryScaleAndAsManyFormulasAsFit) {
  const std::string path = PathOf("full.wav");
  RecordingHeader header = ChannelsHeader(32);
  header.seed = 2147483646;
  header.sampleInterval = 0.001;
  for (size_t c = 0; c < 32; ++c) {
    header.channels[c].centre = 0.0;
    header.channels[c].units = "V";
    header.channels[c].unitsPerConverter = 0.5 * double(c + 1);
  }
  OutputSet files;
  WavWriter writer(files.AddOutput(path, "-o"));
  writer.Begin(header);
  std::vector<float> rows(32 * 20000, 0.25f);
  for (size_t r = 0; r < 20000; r += 150) rows[r * 32 + (r / 150) % 32] = 2147483648.0f;  // 134 stretches
  writer.WriteRows(0, rows.data(), 20000);
  writer.MarkStoppedEarly("SIGINT after 20000 of 40000 rows");
  ChannelFormulas formulas;
  for (int16_t c = 1; c <= 32; ++c) {
    std::string formula = "sin(2*\xCF\x80*" + std::to_string(c) + "*t)";
    while (formula.size() < 128) formula += "+t";  // π is two bytes here, one in the comment
    formulas.emplace_back(c, formula.substr(0, 128));
  }
  writer.Finish(formulas);
  files.Commit();

  const std::string comment = ReadWithLibrary(path).comment;
  EXPECT_EQ(SoundfileComment(path), comment);
  EXPECT_EQ(ReadWav(path).comment, comment);
  ASSERT_FALSE(comment.empty()) << ReadWav(path).comment;
  EXPECT_LE(comment.size(), MostWavCommentBytes);
  const std::vector<std::string> lines = ::Lines(comment);
  ASSERT_GE(lines.size(), 33u);
  EXPECT_EQ(lines[0], "full scale -1..1 per channel:");
  size_t kept = 0;
  for (size_t c = 0; c < 32; ++c) {
    char scale[64];
    std::snprintf(scale, sizeof scale, "ch%zu -%g..%g V", c + 1, 0.5 * double(c + 1), 0.5 * double(c + 1));
    EXPECT_EQ(lines[c + 1].substr(0, std::strlen(scale)), scale) << lines[c + 1];
    if (lines[c + 1].size() > std::strlen(scale)) {
      std::string formula = formulas[c].second;
      formula.replace(formula.find("\xCF\x80"), 2, "pi");
      EXPECT_EQ(lines[c + 1].substr(std::strlen(scale)), ": " + formula);
      ++kept;
    }
  }
  ASSERT_GT(kept, 0u) << comment;
  ASSERT_LT(kept, 32u);
  EXPECT_EQ(lines[33], std::to_string(32 - kept) + " formulas left out: the comment holds 2045 characters");
  EXPECT_EQ(lines[34], "seed: 2147483646");
  EXPECT_EQ(lines.back(), "stopped early: SIGINT after 20000 of 40000 rows");
  // One more formula would not have fitted (each costs its ": " and 127 characters).
  EXPECT_GT(comment.size() + 129, MostWavCommentBytes);
}

}  // namespace
}  // namespace lumet
