// The live view's frames drawn offscreen: frame after frame of new rows, across
// a scroll, end as one frame drawn whole would; the pointer reads a trace.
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

TEST(TraceColumnsTest, ResamplingKeepsTheSpanOfTheColumnsEachNewOneCovers) {
  TraceColumns trace(4, 8);  // two rows per column
  const float values[8] = {0.1f, 0.2f, -0.3f, 0.4f, 0.5f, 0.5f, -0.7f, 0.8f};
  for (int r = 0; r < 8; ++r) trace.Add(r, values[r]);
  TraceColumns narrow = trace;
  narrow.Resample(2);
  ASSERT_EQ(narrow.Columns(), 2);
  EXPECT_EQ(narrow.Low(0), -0.3f);
  EXPECT_EQ(narrow.High(0), 0.4f);
  EXPECT_EQ(narrow.Low(1), -0.7f);
  EXPECT_EQ(narrow.High(1), 0.8f);
  TraceColumns wide = trace;
  wide.Resample(8);
  ASSERT_EQ(wide.Columns(), 8);
  for (int c : {2, 3}) {
    EXPECT_EQ(wide.Low(c), -0.3f) << c;
    EXPECT_EQ(wide.High(c), 0.4f) << c;
  }
  wide.Add(7, 0.9f);  // rows go on into the new columns
  EXPECT_EQ(wide.High(7), 0.9f);
}

}  // namespace
}  // namespace lumet
