// The WAV comment's text within a budget: every scale, then as many formulas
// as fit (a long one left out does not keep a later short one out), then the
// stretches, the rest counted.
#include "host/formats/wav_comment.h"

#include <gtest/gtest.h>

#include "tests/support/recording_files_fixture.h"

namespace lumet {
namespace {

using WavCommentTest = RecordingFiles;

TEST_F(WavCommentTest, FormulasThenStretchesFillTheBudgetInOrder) {
  RecordingHeader header = TwoChannels(1000);
  header.seed = 3;
  RowStretches stretches(2, 0.001);
  for (int64_t row = 0; row < 1000; ++row) stretches.Mark(StretchKind::WithoutValues, 1, row, row % 300 == 5);
  stretches.EndAt(1000);  // ch3 without values at 0.005, 0.305, 0.605 and 0.905 s
  const ChannelFormulas formulas = {{1, std::string(100, 't')}, {3, "2*\xCF\x80*t"}, {5, "t"}};
  const std::string scales = "full scale -1..1 per channel:\nch1 -10..10 V";
  const std::string third = "\nch3 3.976..6.024 mA";
  const struct {
    size_t most;
    std::string comment;
  } cases[] = {
      {1000, scales + ": " + std::string(100, 't') + third + ": 2*pi*t\nch5: t\nseed: 3\n" +
                 "ch3 without values: 0.005 s to 0.006 s\nch3 without values: 0.305 s to 0.306 s\n" +
                 "ch3 without values: 0.605 s to 0.606 s\nch3 without values: 0.905 s to 0.906 s\n" +
                 "stopped early: SIGINT"},
      // The 100 t's do not fit; the two short formulas do, then one stretch.
      {236, scales + third + ": 2*pi*t\nch5: t\n1 formula left out: the comment holds 236 characters\nseed: 3\n" +
                "ch3 without values: 0.005 s to 0.006 s\n3 more stretches without values\nstopped early: SIGINT"},
      // Only the scales, the note and the lines that always stay.
      {180, scales + third + "\n3 formulas left out: the comment holds 180 characters\nseed: 3\n" +
                "4 more stretches without values\nstopped early: SIGINT"},
  };
  for (const auto& c : cases) {
    const std::string comment = WavCommentText(header, formulas, stretches, "SIGINT", c.most);
    EXPECT_EQ(comment, c.comment) << c.most;
    EXPECT_LE(comment.size(), c.most);
  }
}

}  // namespace
}  // namespace lumet
