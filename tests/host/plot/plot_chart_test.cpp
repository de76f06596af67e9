// The chart's title line: a note too long for a narrow chart is cut short of
// the title, never drawn over it.
#include "host/plot/plot_chart.h"

#include <gtest/gtest.h>

#include <string>

#include "host/plot/plot_port.h"
#include "host/plot/plot_text.h"
#include "toolbox/quickdraw.h"
#include "toolbox/text.h"

namespace lumet {
namespace {

TEST(ChartTitle, ALongNoteStopsShortOfTheTitle) {
  RecordingHeader header;
  header.sampleInterval = 0.001;
  ChannelScale scale;
  scale.channel = 1;
  header.channels = {scale};
  PlotPort port(MinimumChartWidth, 300);
  const ChartLayout layout = LayOutChart(header, MinimumChartWidth, 300);
  const std::string title = "Live: 7 s of 7 s at 1000 samples/s";
  DrawChartTitle(layout, title, "");
  const toolbox::Framebuffer alone = port.Pixels();
  DrawChartTitle(layout, title, "paused   Channel 1 at 6.3802 s: -0.5 to 0.25 V and more besides");
  const toolbox::Framebuffer noted = port.Pixels();
  TextFont(applFont);
  TextSize(PlotTitleSize);
  TextFace(bold);
  const int titleRight = layout.traceLeft - 1 + TextPixelWidth(ToMacRoman(title));
  int noteInk = 0;
  for (int y = 0; y < layout.firstPanelTop - 4; ++y) {
    for (int x = 0; x <= titleRight + 2; ++x) ASSERT_EQ(noted.At(x, y), alone.At(x, y)) << x << "," << y;
    for (int x = titleRight + 3; x < layout.width; ++x) noteInk += noted.At(x, y) != alone.At(x, y);
  }
  EXPECT_GT(noteInk, 100);  // the note is there, cut
}

}  // namespace
}  // namespace lumet
