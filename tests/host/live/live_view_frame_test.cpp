// The live view's frames drawn offscreen: frame after frame of new rows, across
// a scroll, in batches and after a resize, end as one frame drawn whole would;
// a frozen chart stands still; the pointer reads a trace.
#include "host/live/live_view_frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/plot/plot_port.h"
#include "tests/support/recording_files_fixture.h"

namespace lumet {
namespace {

// Channel 1 a sine, channel 3 a slower one, rows first to first + count.
std::vector<float> SineRows(int64_t first, int count) {
  std::vector<float> rows;
  for (int64_t r = first; r < first + count; ++r)
    rows.insert(rows.end(), {float(0.9 * std::sin(0.01 * double(r))), float(0.5 * std::sin(0.002 * double(r)))});
  return rows;
}

using LiveViewFrameTest = RecordingFiles;

TEST_F(LiveViewFrameTest, FramesOfNewRowsEndAsOneFrameDrawnWhole) {
  const RecordingHeader header = TwoChannels(30000);  // 10 s across at 1000 rows/s
  constexpr int Rows = 14000;                         // past the first scroll at 10000
  PlotPort piecewise(800, 400);
  LiveViewFrame frame;
  frame.Begin(header, 800, 400);
  frame.Draw("", FrameParts::Whole);
  for (int64_t first = 0; first < Rows; first += 37) {
    const int count = int(std::min<int64_t>(37, Rows - first));
    frame.AddRows(first, SineRows(first, count).data(), count);
    frame.Draw("", FrameParts::Changes);
  }
  const toolbox::Framebuffer drawn = piecewise.Pixels();

  PlotPort whole(800, 400);
  LiveViewFrame once;
  once.Begin(header, 800, 400);
  once.AddRows(0, SineRows(0, Rows).data(), Rows);
  once.Draw("", FrameParts::Whole);
  ASSERT_EQ(drawn.pixels.size(), whole.Pixels().pixels.size());
  for (int y = 0; y < drawn.height; ++y)
    for (int x = 0; x < drawn.width; ++x) ASSERT_EQ(drawn.At(x, y), whole.Pixels().At(x, y)) << x << "," << y;
}

TEST_F(LiveViewFrameTest, ThePointerReadsTheChannelTimeAndValueOfAColumn) {
  const RecordingHeader header = TwoChannels(30000);
  PlotPort port(800, 400);
  LiveViewFrame frame;
  frame.Begin(header, 800, 400);
  // Channel 1 at converter 0.5 (5 V), channel 3 at 0.25 (5 + 0.25 × 1.024 mA), but
  // for one row of channel 1 at 0.1 (1 V) in the middle of the chart.
  std::vector<float> rows;
  for (int r = 0; r < 10000; ++r) rows.insert(rows.end(), {r == 5000 ? 0.1f : 0.5f, 0.25f});
  frame.AddRows(0, rows.data(), 10000);
  const ChartLayout& layout = frame.Layout();
  const int middle = layout.traceColumns / 2;  // the column of row 5000: 5 s
  auto at = [&](int column, size_t channel) {
    return Point{int16_t(layout.PanelTop(channel) + 10), int16_t(layout.traceLeft + column)};
  };
  EXPECT_EQ(frame.Readout(at(0, 0)), "Channel 1 at 0 s: 5 V");
  EXPECT_EQ(frame.Readout(at(middle, 0)), "Channel 1 at 5 s: 1 to 5 V");
  EXPECT_EQ(frame.Readout(at(middle, 1)), "Channel 3 at 5 s: 5.256 mA");
  EXPECT_EQ(frame.Readout(Point{int16_t(layout.PanelTop(0) + 10), int16_t(layout.stripLeft + 2)}), "");
  EXPECT_EQ(frame.Readout(Point{int16_t(layout.PanelBottom(0) + 3), int16_t(layout.traceLeft + 5)}), "");
}

// The pixels of two ports differ nowhere (the first differing pixel named).
void ExpectSamePicture(const toolbox::Framebuffer& drawn, const toolbox::Framebuffer& expected, int fromRow = 0) {
  ASSERT_EQ(drawn.width, expected.width);
  ASSERT_EQ(drawn.height, expected.height);
  for (int y = fromRow; y < drawn.height; ++y)
    for (int x = 0; x < drawn.width; ++x) ASSERT_EQ(drawn.At(x, y), expected.At(x, y)) << x << "," << y;
}

// The frame drawn whole at width × height after rows 0 to rows.
toolbox::Framebuffer DrawnWhole(const RecordingHeader& header, int width, int height, int rows) {
  PlotPort port(width, height);
  LiveViewFrame frame;
  frame.Begin(header, width, height);
  frame.AddRows(0, SineRows(0, rows).data(), rows);
  frame.Draw("", FrameParts::Whole);
  return port.Pixels();
}

// The live loop hands the view every block that came due since its last
// frame: several batches of rows, far apart or close, before one draw.
TEST_F(LiveViewFrameTest, SeveralBatchesOfRowsBeforeADrawEndAsOneFrameDrawnWhole) {
  const RecordingHeader header = TwoChannels(30000);
  constexpr int Rows = 12400;  // past the first scroll at 10000, short of the second
  const int batches[] = {3, 1, 250, 40, 7, 1200, 2, 90};
  PlotPort piecewise(800, 400);
  LiveViewFrame frame;
  frame.Begin(header, 800, 400);
  frame.Draw("", FrameParts::Whole);
  int64_t first = 0;
  for (int draw = 0; first < Rows; ++draw) {
    // One to four batches per draw, each of a size from the table.
    for (int batch = 0; batch <= draw % 4 && first < Rows; ++batch) {
      const int count = int(std::min<int64_t>(batches[(draw + batch) % 8], Rows - first));
      frame.AddRows(first, SineRows(first, count).data(), count);
      first += count;
    }
    frame.Draw("", FrameParts::Changes);
  }
  ExpectSamePicture(piecewise.Pixels(), DrawnWhole(header, 800, 400, Rows));
}

// The rows drawn while the window was small are drawn again at its new size,
// not stretched from the small chart's columns.
TEST_F(LiveViewFrameTest, AfterAResizeTheShownRowsAreDrawnAtTheNewWidth) {
  const RecordingHeader header = TwoChannels(30000);
  constexpr int Rows = 12000;
  LiveViewFrame frame;
  {
    PlotPort small(500, 300);
    frame.Begin(header, 500, 300);
    frame.AddRows(0, SineRows(0, Rows / 2).data(), Rows / 2);
    frame.Draw("", FrameParts::Whole);
  }
  PlotPort large(1200, 500);
  frame.Resize(1200, 500);
  frame.AddRows(Rows / 2, SineRows(Rows / 2, Rows / 2).data(), Rows / 2);
  frame.Draw("", FrameParts::Changes);
  ExpectSamePicture(large.Pixels(), DrawnWhole(header, 1200, 500, Rows));
}

// Paused: the picture stands while rows go on, the pointer reads what it shows,
// and resumed, the chart is the present's.
TEST_F(LiveViewFrameTest, AFrozenChartStandsStillAndIsReadAsShown) {
  const RecordingHeader header = TwoChannels(60000);
  PlotPort port(800, 400);
  LiveViewFrame frame;
  frame.Begin(header, 800, 400);
  frame.AddRows(0, SineRows(0, 4000).data(), 4000);
  frame.Draw("", FrameParts::Whole);
  const toolbox::Framebuffer still = port.Pixels();
  frame.Freeze();
  const ChartLayout layout = frame.Layout();
  const Point atMiddle{int16_t(layout.PanelTop(0) + 10), int16_t(layout.traceLeft + layout.traceColumns / 2)};
  const std::string read = frame.Readout(Point{int16_t(layout.PanelTop(0) + 10), int16_t(layout.traceLeft + 10)});
  EXPECT_EQ(frame.Readout(atMiddle), "");  // no row had reached the middle (5 s) yet

  // Past two scrolls of the live chart, and laid out again at the same size.
  frame.AddRows(4000, SineRows(4000, 14000).data(), 14000);
  EXPECT_FALSE(frame.Changed());
  frame.Draw("paused", FrameParts::Changes);
  ExpectSamePicture(port.Pixels(), still, layout.firstPanelTop);
  frame.Resize(800, 400);
  frame.Draw("paused", FrameParts::Changes);
  ExpectSamePicture(port.Pixels(), still, layout.firstPanelTop);
  EXPECT_EQ(frame.Readout(Point{int16_t(layout.PanelTop(0) + 10), int16_t(layout.traceLeft + 10)}), read);
  EXPECT_EQ(frame.Shown().first, 0);
  EXPECT_EQ(frame.Shown().end, 4000);

  frame.Thaw();
  EXPECT_TRUE(frame.Changed());
  frame.Draw("", FrameParts::Changes);
  EXPECT_EQ(frame.Shown().first, 10000);
  EXPECT_EQ(frame.Shown().end, 18000);
  ExpectSamePicture(port.Pixels(), DrawnWhole(header, 800, 400, 18000));
}

// Without a planned end the chart shows its ten seconds and the title no total.
TEST_F(LiveViewFrameTest, ARunWithoutAPlannedEndShowsTenSecondsAtATime) {
  RecordingHeader header = TwoChannels(0);
  PlotPort port(800, 400);
  LiveViewFrame frame;
  frame.Begin(header, 800, 400);
  frame.AddRows(0, SineRows(0, 10500).data(), 10500);
  EXPECT_EQ(frame.Shown().first, 2500);
  EXPECT_EQ(frame.Title(), "Live: 10.5 s at 1000 samples/s");
  header.plannedRows = 30000;
  frame.Begin(header, 800, 400);
  frame.AddRows(0, SineRows(0, 500).data(), 500);
  EXPECT_EQ(frame.Title(), "Live: 0.5 s of 30 s at 1000 samples/s");
}

TEST(TraceColumnsTest, CoarserColumnsSpanTheWholeColumnsTheirRowsStartIn) {
  TraceColumns trace(8, 8);  // one row per column
  const float values[8] = {0.1f, 0.2f, -0.3f, 0.4f, 0.5f, 0.5f, -0.7f, 0.8f};
  for (int r = 0; r < 8; ++r) trace.Add(r, values[r]);
  const TraceColumns halves = trace.Coarsened(2, 8);
  ASSERT_EQ(halves.Columns(), 2);
  EXPECT_EQ(halves.Low(0), -0.3f);
  EXPECT_EQ(halves.High(0), 0.4f);
  EXPECT_EQ(halves.Low(1), -0.7f);
  EXPECT_EQ(halves.High(1), 0.8f);
  // Over the first six rows only, in three columns of two rows.
  const TraceColumns firstSix = trace.Coarsened(3, 6);
  EXPECT_EQ(firstSix.Low(1), -0.3f);
  EXPECT_EQ(firstSix.High(1), 0.4f);
  EXPECT_EQ(firstSix.Low(2), 0.5f);
  EXPECT_EQ(firstSix.High(2), 0.5f);
  // Twice the rows: the first half holds the pairs, the second is empty for the rows to come.
  TraceColumns doubled = trace;
  doubled.DoubleSpan();
  EXPECT_EQ(doubled.PlannedRows(), 16);
  EXPECT_EQ(doubled.Low(1), -0.3f);
  EXPECT_EQ(doubled.High(3), 0.8f);
  EXPECT_FALSE(doubled.Has(4));
  doubled.Add(9, 0.9f);
  EXPECT_EQ(doubled.High(4), 0.9f);
  EXPECT_EQ(doubled.FirstRowOf(4), 8);
}

}  // namespace
}  // namespace lumet
