#include "host/recording/wav_writer.h"

#include "tests/host/recording/recording_files_fixture.h"
#include "tests/host/recording/wav_reader.h"

namespace lumet {
namespace {

using WavWriterTest = RecordingFiles;

TEST_F(WavWriterTest, HoldsFloatTracksAsDeliveredWithTheFormulasAsComment) {
  const std::string path = PathOf("out.wav");
  WavWriter writer(path);
  writer.Begin(TwoChannels(3));
  const float rows[] = {0.5f, -0.25f, 0.9765625f, 1e-7f, -1.0f, 2147483648.0f};
  writer.WriteRows(0, rows, 2);
  writer.WriteRows(2, rows + 4, 1);
  writer.Finish({{1, "sin(t)"}, {3, "t"}});

  const WavContents wav = ReadWav(path);
  ASSERT_TRUE(wav.valid);
  EXPECT_EQ(wav.formatTag, 3);
  EXPECT_EQ(wav.channels, 2);
  EXPECT_EQ(wav.sampleRate, 1000u);
  EXPECT_EQ(wav.bitsPerSample, 32);
  EXPECT_EQ(wav.samples, std::vector<float>(std::begin(rows), std::end(rows)));
  EXPECT_EQ(wav.comment, "channel 1: sin(t)\nchannel 3: t");
  EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"out.wav"});
}

}  // namespace
}  // namespace lumet
