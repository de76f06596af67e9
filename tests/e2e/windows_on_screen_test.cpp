// The settings dialog and the live view in real windows, watched from the
// display server as a person sees them: whole from their first frame, centred
// and on the screen, and through resizing, minimising and restoring.
#include <atomic>
#include <fstream>

#include "host/drawing/channel_colours.h"
#include "tests/e2e/window_fixture.h"
#include "toolbox/framebuffer.h"

namespace e2e {
namespace {

constexpr uint32_t Ink = 0x282828;  // the chart's frames and axis

class WindowsOnScreen : public WindowFixture {
 protected:
  // The window lies wholly on the screen with its middle at the screen's; a
  // window manager's title bar moves it down by up to half its height.
  void ExpectCentredOnScreen(const ScreenRect& place) const {
    EXPECT_GE(place.left, 0);
    EXPECT_GE(place.top, 0);
    EXPECT_LE(place.left + place.width, screen->Width());
    EXPECT_LE(place.top + place.height, screen->Height());
    EXPECT_NEAR(place.left + place.width / 2, screen->Width() / 2, 4);
    EXPECT_NEAR(place.top + place.height / 2, screen->Height() / 2, managed ? 24 : 4);
  }
};

// An 8 × 8 square of black anywhere: a part of the window nothing was drawn in.
bool HasBlackSquare(const toolbox::Framebuffer& frame) {
  for (int y = 0; y + 8 <= frame.height; y += 4)
    for (int x = 0; x + 8 <= frame.width; x += 4) {
      bool black = true;
      for (int v = y; v < y + 8 && black; ++v)
        for (int h = x; h < x + 8 && black; ++h) black = frame.At(h, v) == 0;
      if (black) return true;
    }
  return false;
}

int DifferentPixels(const toolbox::Framebuffer& a, const toolbox::Framebuffer& b) {
  if (a.width != b.width || a.height != b.height) return a.width * a.height;
  int count = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) count += a.pixels[i] != b.pixels[i];
  return count;
}

TEST_F(WindowsOnScreen, TheDialogIsWholeFromItsFirstFrameAndCentred) {
  // Open for 2.5 seconds: past the preview's redraw two seconds after opening.
  std::ofstream(PathOf("cancel.txt")) << "wait 150\nclick 2\nexpect ended 2\n";
  std::atomic<bool> done{false};
  lumet = std::thread([&] {
    result =
        RunLumet({"settings", "-d", PathOf("doc.json"), "--events", PathOf("cancel.txt")}, {"SDL_AUDIODRIVER=dummy"});
    done = true;
  });
  // The screen from before the window is mapped until the dialog ends, as often as it can be read.
  std::vector<toolbox::Framebuffer> distinct;
  int captures = 0;
  ScreenRect place;
  while (!done) {
    toolbox::Framebuffer frame;
    const unsigned long window = screen->Find("Wavelore");
    if (window == 0 || !screen->Capture(window, frame, &place)) continue;
    ++captures;
    if (distinct.empty() || frame.pixels != distinct.back().pixels) distinct.push_back(std::move(frame));
  }
  ASSERT_EQ(Finish().exitCode, 0) << result.err;
  ASSERT_GT(captures, 10);
  EXPECT_EQ(place.width, 760);
  EXPECT_EQ(place.height, 520);
  ExpectCentredOnScreen(place);
  // Every picture shown is the finished dialog: nothing black, nothing out of place
  // (what the preview's redraw changes is a few pixels).
  for (size_t i = 0; i < distinct.size(); ++i) {
    EXPECT_FALSE(HasBlackSquare(distinct[i])) << "capture " << i;
    EXPECT_LT(DifferentPixels(distinct[i], distinct.back()), 760 * 520 / 100) << "capture " << i;
  }
  if (HasFailure())
    for (size_t i = 0; i < distinct.size(); ++i) toolbox::WritePng(distinct[i], PathOf(std::to_string(i) + ".png"));
}

TEST_F(WindowsOnScreen, TheDialogKeepsItsSizeAndItsPixelsOneToOne) {
  std::ofstream(PathOf("cancel.txt")) << "wait 150\nclick 2\nexpect ended 2\n";
  Start({"settings", "-d", PathOf("doc.json"), "--events", PathOf("cancel.txt")});
  const unsigned long window = WaitForWindow("Wavelore");
  ASSERT_NE(window, 0u);
  Sleep(300);
  toolbox::Framebuffer before, after;
  ASSERT_TRUE(screen->Capture(window, before));
  XDoTool({"windowsize", std::to_string(window), "860", "600"});
  Sleep(500);
  ASSERT_TRUE(screen->Capture(window, after));
  ASSERT_EQ(Finish().exitCode, 0) << result.err;
  // The dialog offers no resizing; a window that is made larger all the same shows
  // the dialog as it was at its top left, grey around it.
  ASSERT_GE(after.width, 760);
  ASSERT_GE(after.height, 520);
  for (int y = 0; y < before.height; ++y)
    for (int x = 0; x < before.width; ++x) ASSERT_EQ(after.At(x, y), before.At(x, y)) << x << "," << y;
  if (after.width == 860 && after.height == 600) {
    EXPECT_EQ(after.At(850, 590), 0xE4E4E4u);
  }
}

TEST_F(WindowsOnScreen, TheLiveViewFitsTheScreenAndRedrawsItsChartAtANewSize) {
  std::vector<std::string> arguments{"record", "--live",          "--view",          "--seconds",        "5",
                                     "-o",     PathOf("run.csv"), "--view-snapshot", PathOf("last.png"), "--quiet"};
  // Eight channels are taller than a 768-pixel screen at their natural height.
  for (int channel = 1; channel <= 8; ++channel)
    arguments.insert(arguments.end(),
                     {"--formula", std::to_string(channel) + "=sin(2*π*t*" + std::to_string(channel) + ")"});
  Start(arguments);
  const unsigned long window = WaitForWindow("lumet record");
  ASSERT_NE(window, 0u);
  Sleep(300);
  ExpectCentredOnScreen(screen->Place(window));

  // Resized, minimised and restored while it records.
  XDoTool({"windowsize", std::to_string(window), "700", "500"});
  Sleep(800);
  toolbox::Framebuffer resized;
  ASSERT_TRUE(screen->Capture(window, resized));
  XDoTool({"windowminimize", std::to_string(window)});
  Sleep(300);
  XDoTool({"windowmap", std::to_string(window)});
  ASSERT_EQ(Finish().exitCode, 0) << result.err;

  // The chart fills the new size: its frames end near the right edge, the time
  // axis lies above the bottom with room for its labels.
  ASSERT_EQ(resized.width, 700);
  ASSERT_EQ(resized.height, 500);
  int frameRight = -1, axis = -1;
  for (int x = 0; x < resized.width; ++x) {
    int ink = 0;
    for (int y = 0; y < resized.height; ++y) ink += resized.At(x, y) == Ink;
    if (ink > 100) frameRight = x;
  }
  for (int y = 0; y < resized.height; ++y) {
    int ink = 0;
    for (int x = 0; x < resized.width; ++x) ink += resized.At(x, y) == Ink;
    if (ink > 400) axis = y;
  }
  EXPECT_GT(frameRight, 640);
  EXPECT_LT(frameRight, 700);
  EXPECT_GT(axis, 400);
  EXPECT_LT(axis, 500 - 30);
  if (HasFailure()) toolbox::WritePng(resized, PathOf("resized.png"));

  // Nothing was lost: every row of the 5 seconds, and the last picture at the window's size then.
  std::ifstream csv(PathOf("run.csv"));
  int rows = 0;
  for (std::string line; std::getline(csv, line);) rows += !line.empty() && line[0] != '#';
  EXPECT_EQ(rows, 1 + 10000);  // the header and 5 s at 2 k/s
  toolbox::Framebuffer last;
  ASSERT_TRUE(toolbox::ReadPng(PathOf("last.png"), last));
  EXPECT_EQ(last.width, 700);
  EXPECT_EQ(last.height, 500);
}

}  // namespace
}  // namespace e2e
