// lumet record --live --view driven by keys as a person does it: M puts the
// measurements beside the chart, F the spectrum in its place, the snapshot
// shows whichever is shown, and paused both stand still.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/drawing/channel_colours.h"
#include "lumet/wire_codes.h"
#include "tests/e2e/window_fixture.h"
#include "toolbox/framebuffer.h"

namespace {

constexpr uint32_t Ink = 0x282828;

uint32_t At(const toolbox::Framebuffer& picture, int x, int y) { return picture.At(x, y) & 0xFFFFFF; }

uint32_t ChannelPixel(int channel) {
  const RGBColor colour = lumet::ChannelColour(int16_t(ChannelColourBase + channel));
  return (uint32_t(colour.red >> 8) << 16) | (uint32_t(colour.green >> 8) << 8) | uint32_t(colour.blue >> 8);
}

// A panel's frame: the ink rectangle around its trace.
struct Panel {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// The panels top to bottom: each a pair of rows holding an ink line longer than a third of the picture.
std::vector<Panel> PanelsIn(const toolbox::Framebuffer& picture) {
  std::vector<Panel> panels;
  Panel open;
  bool inside = false;
  for (int y = 0; y < picture.height; ++y) {
    int run = 0, best = 0, bestEnd = 0;
    for (int x = 0; x < picture.width; ++x) {
      run = At(picture, x, y) == Ink ? run + 1 : 0;
      if (run > best) best = run, bestEnd = x;
    }
    if (best <= picture.width / 3) continue;
    if (!inside) {
      open = Panel{bestEnd - best + 1, y, bestEnd, y};
    } else {
      open.bottom = y;
      panels.push_back(open);
    }
    inside = !inside;
  }
  return panels;
}

// Where the spectrum in a panel peaks, in hertz: the middle of the topmost
// row of the channel's colour, across the frame from 0 Hz to half the rate.
double PeakHertz(const toolbox::Framebuffer& picture, const Panel& panel, int channel, double halfRate) {
  for (int y = panel.top + 1; y < panel.bottom; ++y) {
    int count = 0, sum = 0;
    for (int x = panel.left + 1; x < panel.right; ++x)
      if (At(picture, x, y) == ChannelPixel(channel)) ++count, sum += x;
    if (count > 0) return (double(sum) / count - (panel.left + 1)) / (panel.right - panel.left - 2) * halfRate;
  }
  return -1.0;
}

// What is drawn right of the panel's frame, beside it (the measurements' texts): pixels that are not white.
int InkBeside(const toolbox::Framebuffer& picture, const Panel& panel) {
  int ink = 0;
  for (int y = panel.top; y <= panel.bottom; ++y)
    for (int x = panel.right + 8; x < picture.width; ++x) ink += At(picture, x, y) != 0xFFFFFF;
  return ink;
}

class LiveViewWindowInstruments : public e2e::WindowFixture {
 protected:
  // Channel 1 a tone of 250 Hz, channel 2 a square of 5 Hz, at 2000 rows/s.
  void StartRun(const std::string& seconds, const std::vector<std::string>& more = {}) {
    std::vector<std::string> arguments{"record",
                                       "--live",
                                       "--view",
                                       "--seconds",
                                       seconds,
                                       "--rate",
                                       "2000",
                                       "--formula",
                                       "1=0.9*sin(2*π*250*t)",
                                       "--formula",
                                       "2=0.5*sign(sin(2*π*5*t))",
                                       "-o",
                                       PathOf("run.csv")};
    arguments.insert(arguments.end(), more.begin(), more.end());
    Start(arguments);
    window = WaitForWindow("lumet record");
    ASSERT_NE(window, 0u);
    Sleep(600);
  }
  void Key(const std::string& key, int thenWait = 300) {
    SCOPED_TRACE("key " + key);
    XDoTool({"key", "--window", std::to_string(window), key});
    Sleep(thenWait);
  }
  unsigned long window = 0;
};

TEST_F(LiveViewWindowInstruments, MAndFShowTheMeasurementsAndTheSpectrumAndTheSnapshotHoldsThem) {
  ASSERT_NO_FATAL_FAILURE(StartRun("3", {"--view-snapshot", PathOf("S.png")}));
  toolbox::Framebuffer chart;
  ASSERT_TRUE(screen->Capture(window, chart));
  Key("m");
  Key("f");
  const CommandResult done = Finish();
  ASSERT_EQ(done.exitCode, 0) << done.err;

  const std::vector<Panel> before = PanelsIn(chart);
  ASSERT_EQ(before.size(), 2u);
  EXPECT_EQ(InkBeside(chart, before[0]), 0);
  toolbox::Framebuffer shown;
  ASSERT_TRUE(toolbox::ReadPng(PathOf("S.png"), shown));
  const std::vector<Panel> panels = PanelsIn(shown);
  ASSERT_EQ(panels.size(), 2u);
  // The measurements took room right of the chart and fill it beside each panel.
  EXPECT_LT(panels[0].right, before[0].right - 100);
  for (const Panel& panel : panels) EXPECT_GT(InkBeside(shown, panel), 300);
  // The spectrum: the tone's peak at 250 Hz of the 1000 the panel spans (a bin is 2 Hz, a column 1.3 Hz).
  EXPECT_NEAR(PeakHertz(shown, panels[0], 1, 1000.0), 250.0, 4.0);
}

TEST_F(LiveViewWindowInstruments, PausedTheSpectrumAndTheMeasurementsStandStillAndEscapeEndsTheRun) {
  ASSERT_NO_FATAL_FAILURE(StartRun("30"));
  Key("m");
  Key("space");
  Key("f", 500);  // switched while paused: the spectrum of the frozen rows
  toolbox::Framebuffer first, later;
  ASSERT_TRUE(screen->Capture(window, first));
  Sleep(800);
  ASSERT_TRUE(screen->Capture(window, later));
  // Only pressed: the view closes on the key going down, before a release could reach it.
  XDoTool({"keydown", "--window", std::to_string(window), "Escape"});
  const CommandResult done = Finish();
  XDoTool({"keyup", "Escape"});  // the display's key goes up again, for the tests after this one
  ASSERT_EQ(done.exitCode, 0) << done.err;
  EXPECT_NE(done.out.find("(stopped: the view was closed)"), std::string::npos) << done.out;

  const std::vector<Panel> panels = PanelsIn(first);
  ASSERT_EQ(panels.size(), 2u);
  EXPECT_NEAR(PeakHertz(first, panels[0], 1, 1000.0), 250.0, 4.0);
  EXPECT_GT(InkBeside(first, panels[0]), 300);
  // Below the title line nothing moved while paused.
  ASSERT_EQ(first.width, later.width);
  ASSERT_EQ(first.height, later.height);
  for (int y = 30; y < first.height; ++y)
    for (int x = 0; x < first.width; ++x) ASSERT_EQ(first.At(x, y), later.At(x, y)) << x << "," << y;
}

}  // namespace
