// The presenters: the demonstration dialog shown in a real SDL2 window (run
// under a virtual display) and captured, and the headless snapshot.
#include "toolbox/presenter.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <vector>

#include "tests/toolbox/fixtures/demo_resources.h"
#include "toolbox/cursor.h"
#include "toolbox/dialogs.h"
#include "toolbox/events.h"
#include "toolbox/framebuffer.h"
#include "toolbox/quickdraw.h"
#include "toolbox/windows.h"

namespace {

// Runs the demo dialog in a real SDL window and compares what reaches the screen with the
// framebuffer behind it. The window fixture opens the session and then the dialog, and closes them
// in reverse; its tests either let the modal loop idle to an end, queue a click before entering
// it, or switch cursors without it. The headless test opens its own session and captures a plain
// window instead.
int nullEvents = 0;

// Ends the modal loop after a few idle events, once the first update has been shown.
Boolean StopWhenIdle(DialogRef, EventRecord* event, int16_t* itemHit) {
  // The count rises on null events alone, because the test stops at the first true half. The first
  // four return false and the fifth ends the loop.
  if (event->what != nullEvent || ++nullEvents < 5) return false;
  *itemHit = 0;
  return true;
}

bool DisplayWanted() {
  const char* required = std::getenv("WAVELORE_REQUIRE_DISPLAY");
  return required != nullptr && std::string(required) == "1";
}

class Window : public ::testing::Test {
 protected:
  void SetUp() override {
    // Where a display is required, a missing one is not skipped but goes on to StartWindowSession,
    // so the run fails visibly.
    if (std::getenv("DISPLAY") == nullptr && !DisplayWanted()) GTEST_SKIP() << "no display";
    ASSERT_GE(demo::OpenDemoResources(), 0);
    toolbox::ResetEventState();
    std::string error;
    ASSERT_TRUE(toolbox::StartWindowSession("Toolbox demo", &error)) << error;
    ASSERT_FALSE(toolbox::CurrentPresenter().IsHeadless());
    dialog = GetNewDialog(demo::DialogID, nullptr, reinterpret_cast<WindowRef>(-1));
    ASSERT_NE(dialog, nullptr);
    SetPortDialogPort(dialog);
  }
  void TearDown() override {
    // TearDown runs even after a skip or a failed assertion in SetUp, when there may be no dialog
    // yet.
    if (dialog != nullptr) DisposeDialog(dialog);
    toolbox::EndSession();
    toolbox::ResetEventState();
  }
  DialogRef dialog = nullptr;
};

TEST_F(Window, ShowsTheDemoDialogAndCapturesIt) {
  nullEvents = 0;
  // Starts at -1 so that the 0 checked below must have come from the filter.
  int16_t hit = -1;
  ModalDialog(StopWhenIdle, &hit);
  EXPECT_EQ(hit, 0);
  std::string shot = demo::OutputFolder("presenter") + "/window.png";
  ASSERT_TRUE(toolbox::CaptureScreen(shot));
  toolbox::Framebuffer screen;
  ASSERT_TRUE(toolbox::ReadPng(shot, screen));
  const toolbox::Framebuffer& frame = *toolbox::GetWindowFramebuffer(GetDialogWindow(dialog));
  ASSERT_EQ(screen.width, frame.width);
  ASSERT_EQ(screen.height, frame.height);
  EXPECT_EQ(screen.pixels, frame.pixels);
}

TEST_F(Window, PostedClicksReachTheDialog) {
  Rect ok = toolbox::GetItemRect(dialog, demo::OK);
  // Queued before the modal loop starts, 5 pixels in from the button's top left corner.
  toolbox::PostClick(GetDialogWindow(dialog), Point{int16_t(ok.top + 5), int16_t(ok.left + 5)}, 0);
  int16_t hit = 0;
  ModalDialog(nullptr, &hit);
  EXPECT_EQ(hit, demo::OK);
}

// Every kind becomes one of SDL's system cursors, a different one for each.
TEST_F(Window, CursorKindsBecomeSystemCursors) {
  std::vector<SDL_Cursor*> shown;
  // The order matters below: the hand is the front entry and the arrow the back one.
  for (CursorKind kind : {CursorKind::Hand, CursorKind::ResizeUpDown, CursorKind::Crosshair, CursorKind::Arrow}) {
    toolbox::SetCursorKind(kind);
    shown.push_back(SDL_GetCursor());
  }
  EXPECT_EQ(std::set<SDL_Cursor*>(shown.begin(), shown.end()).size(), shown.size());
  EXPECT_NE(shown.back(), SDL_GetDefaultCursor()) << "the arrow is the system cursor, not SDL's own";
  toolbox::SetCursorKind(CursorKind::Hand);
  EXPECT_EQ(SDL_GetCursor(), shown.front()) << "made once and shown again";
}

TEST(Headless, CaptureScreenWritesTheFrontWindow) {
  toolbox::StartHeadlessSession();
  // Top, left, bottom, right: the window is 40 wide and 20 high, and the red box in it 15 by 5.
  Rect bounds{10, 10, 30, 50};
  WindowRef window = NewCWindow(nullptr, &bounds, nullptr, true, 0, reinterpret_cast<WindowRef>(-1), false, 0);
  SetPortWindowPort(window);
  Rect box{5, 5, 10, 20};
  ForeColor(redColor);
  PaintRect(&box);
  std::string shot = demo::OutputFolder("presenter") + "/headless.png";
  ASSERT_TRUE(toolbox::CaptureScreen(shot));
  toolbox::Framebuffer read;
  ASSERT_TRUE(toolbox::ReadPng(shot, read));
  EXPECT_EQ(read.pixels, toolbox::GetWindowFramebuffer(window)->pixels);
  DisposeWindow(window);
  EXPECT_FALSE(toolbox::CaptureScreen(shot));  // no window left
  toolbox::EndSession();
}

}  // namespace
