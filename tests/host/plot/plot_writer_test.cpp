#include "host/plot/plot_writer.h"

#include "host/drawing/channel_colours.h"
#include "host/plot/plot_axis.h"
#include "tests/support/recording_files_fixture.h"
#include "toolbox/quickdraw.h"

namespace lumet {
namespace {

using PlotWriterTest = RecordingFiles;

TEST(TraceColumnsTest, KeepsMinimumAndMaximumPerColumnAndSkipsMissingValues) {
  TraceColumns trace(4, 8);  // two rows per column
  trace.Add(0, 0.5f);
  trace.Add(1, -0.25f);
  trace.Add(2, 2147483648.0f);
  trace.Add(3, -1e8f);
  trace.Add(7, 0.75f);
  trace.Add(100, 0.8f);  // beyond the planned rows: the last column
  EXPECT_TRUE(trace.Has(0));
  EXPECT_EQ(trace.Low(0), -0.25f);
  EXPECT_EQ(trace.High(0), 0.5f);
  EXPECT_FALSE(trace.Has(1));
  EXPECT_FALSE(trace.Has(2));
  EXPECT_EQ(trace.Low(3), 0.75f);
  EXPECT_EQ(trace.High(3), 0.8f);
}

std::vector<std::string> Labels(const std::vector<AxisTick>& ticks) {
  std::vector<std::string> labels;
  for (const AxisTick& tick : ticks) labels.push_back(tick.label);
  return labels;
}

TEST(PlotAxisTest, MarksRoundValuesOfTheShownSpan) {
  struct Case {
    double low, high;
    int intervals;
    const char* unit;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      // A 1 V range shows ±1 V (its top, 0.9765625 V, is not a mark).
      {-1.0, 1.0, 4, "V", {"-1 V", "-0.5 V", "0", "0.5 V", "1 V"}},
      {-10.0, 10.0, 2, "V", {"-10 V", "0", "10 V"}},
      {-500.0, 500.0, 5, "\xC2\xB5V", {"-400 \xC2\xB5V", "-200 \xC2\xB5V", "0", "200 \xC2\xB5V", "400 \xC2\xB5V"}},
      // An explicit range of 4 to 6 mA shows a little more than its ends.
      {3.976, 6.024, 5, "mA", {"4 mA", "4.5 mA", "5 mA", "5.5 mA", "6 mA"}},
      {0.0, 3.0, 11, "", {"0", "0.5", "1", "1.5", "2", "2.5", "3"}},
      {-0.02, 0.02, 4, "V", {"-0.02 V", "-0.01 V", "0", "0.01 V", "0.02 V"}},
      {0.0, 0.0, 4, "V", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Labels(AxisTicks(c.low, c.high, c.intervals, c.unit)), c.labels) << c.low << " to " << c.high;
  }
}

TEST(PlotAxisTest, StepIsOneTwoOrFiveTimesAPowerOfTen) {
  EXPECT_DOUBLE_EQ(TickStep(2.0, 4), 0.5);
  EXPECT_DOUBLE_EQ(TickStep(2.0, 2), 1.0);
  EXPECT_DOUBLE_EQ(TickStep(3.0, 10), 0.5);
  EXPECT_DOUBLE_EQ(TickStep(7.0, 2), 5.0);
  EXPECT_DOUBLE_EQ(TickStep(0.0, 4), 1.0);
}

// Rows of the picture holding a pixel of the given colour, for one column.
std::vector<int> RowsWithColour(const toolbox::Framebuffer& frame, int x, const RGBColor& colour) {
  const uint32_t pixel = toolbox::PixelFromColour(colour);
  std::vector<int> rows;
  for (int y = 0; y < frame.height; ++y) {
    if ((frame.At(x, y) & 0xFFFFFF) == (pixel & 0xFFFFFF)) rows.push_back(y);
  }
  return rows;
}

TEST_F(PlotWriterTest, DrawsEachChannelInItsOwnPanelInThePaletteColoursAndWritesAPng) {
  OutputSet files;
  PlotWriter writer(files.AddOutput(PathOf("plot.png"), "--plot"));
  RecordingHeader header = TwoChannels(2000);
  writer.Begin(header);
  // Channel 1 at the top of its range all along; channel 3 at the bottom.
  std::vector<float> rows;
  for (int r = 0; r < 2000; ++r) rows.insert(rows.end(), {0.9765625f, -0.9765625f});
  writer.WriteRows(0, rows.data(), 2000);

  GrafPtr before = nullptr;
  GetPort(&before);
  const toolbox::Framebuffer frame = writer.Render();
  GrafPtr after = nullptr;
  GetPort(&after);
  EXPECT_EQ(after, before);

  const std::vector<int> first = RowsWithColour(frame, 500, ChannelColour(ChannelColourBase + 1));
  const std::vector<int> third = RowsWithColour(frame, 500, ChannelColour(ChannelColourBase + 3));
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(third.size(), 1u);
  EXPECT_LT(first[0], third[0]);

  writer.Finish({});
  files.Commit();
  toolbox::Framebuffer written;
  ASSERT_TRUE(toolbox::ReadPng(PathOf("plot.png"), written));
  EXPECT_EQ(written.width, frame.width);
  EXPECT_EQ(written.height, frame.height);
  EXPECT_EQ(RowsWithColour(written, 500, ChannelColour(ChannelColourBase + 1)), first);
  EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"plot.png"});
}

// A run without a planned end is drawn over the rows it recorded: a step
// half-way through its 37 seconds (past two doublings of the first ten) lies
// in the middle of the chart, and the trace reaches its right edge.
TEST_F(PlotWriterTest, ARunWithoutAPlannedEndIsDrawnOverTheRowsRecorded) {
  OutputSet files;
  PlotWriter writer(files.AddOutput(PathOf("plot.png"), "--plot"));
  writer.Begin(TwoChannels(0));
  constexpr int Rows = 37000;
  for (int first = 0; first < Rows; first += 1000) {
    std::vector<float> rows;
    for (int r = first; r < first + 1000; ++r) rows.insert(rows.end(), {r < Rows / 2 ? 0.5f : -0.5f, 0.0f});
    writer.WriteRows(first, rows.data(), 1000);
  }
  const toolbox::Framebuffer frame = writer.Render();
  const RGBColor colour = ChannelColour(ChannelColourBase + 1);
  int left = frame.width, right = -1, stepAt = -1, lastHigh = -1;
  for (int x = 0; x < frame.width; ++x) {
    const std::vector<int> rows = RowsWithColour(frame, x, colour);
    // The colour key lies left of the names, far from the traces.
    if (rows.empty() || x < 100) continue;
    left = std::min(left, x), right = std::max(right, x);
    if (rows.size() > 2) stepAt = x;
    if (rows.size() <= 2) lastHigh = rows.front();
  }
  ASSERT_GT(right, left);
  EXPECT_GT(right, frame.width - 40);
  EXPECT_NEAR(stepAt, (left + right) / 2.0, 2.0);
  EXPECT_GT(lastHigh, 0);
}

}  // namespace
// A plot that cannot be written says why in its one line, and the PNG
// library prints nothing of its own.
TEST_F(PlotWriterTest, AFailedWriteGivesTheSystemsReasonAndNoLibraryLine) {
  OutputSet files;
  OutputFile& output = files.AddOutput(PathOf("plot.png"), "--plot");
  output.Open();
  FailEveryWrite(output);
  PlotWriter writer(output);
  writer.Begin(TwoChannels(10));
  ::testing::internal::CaptureStderr();
  try {
    writer.Finish({});
    ADD_FAILURE() << "a plot on a full disk was taken as written";
  } catch (const OutputError& error) {
    EXPECT_EQ(std::string(error.what()), "cannot write " + PathOf("plot.png") + ": No space left on device");
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace lumet
