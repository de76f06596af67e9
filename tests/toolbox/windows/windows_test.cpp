// Window records: their ports, coordinates, reference values and place in the
// window list.
#include "toolbox/windows.h"

#include <gtest/gtest.h>

#include <vector>

#include "toolbox/framebuffer.h"
#include "toolbox/quickdraw.h"

namespace {

// Drives the window calls through whole lifetimes: make a window, make its port current, change it
// or draw in it, check what the toolbox reports, dispose of it. The tests share the toolbox's
// global state, namely the window list, the current port and the pending updates, so each disposes
// of the windows it makes; one left visible could upset a later check of the front window or the
// next window to update. Coordinate conversion and painting act on the current port, which is why
// SetPortWindowPort comes before them.
TEST(WindowPorts, LocalAndGlobalCoordinates) {
  Rect bounds{50, 100, 150, 300};
  WindowRef window = NewCWindow(nullptr, &bounds, nullptr, true, 0, reinterpret_cast<WindowRef>(-1), false, 7);
  SetPortWindowPort(window);
  GrafPtr port = nullptr;
  GetPort(&port);
  EXPECT_EQ(port, GetWindowPort(window));
  // Point lists v before h. The window's top left is at v 50, h 100, so global (60, 130) becomes
  // local (60 - 50, 130 - 100) = (10, 30).
  Point point{60, 130};
  GlobalToLocal(&point);
  EXPECT_EQ(point.v, 10);
  EXPECT_EQ(point.h, 30);
  LocalToGlobal(&point);
  EXPECT_EQ(point.v, 60);
  EXPECT_EQ(point.h, 130);
  Rect local;
  GetWindowPortBounds(window, &local);
  EXPECT_EQ((std::vector<int>{local.top, local.left, local.bottom, local.right}), (std::vector<int>{0, 0, 100, 200}));
  EXPECT_EQ(GetWRefCon(window), 7);
  SetWRefCon(window, 99);
  EXPECT_EQ(GetWRefCon(window), 99);
  EXPECT_EQ(FrontWindow(), window);
  EXPECT_TRUE(IsWindowHilited(window));
  HideWindow(window);
  // The window still exists but is hidden, and with no other window visible there is no front one.
  EXPECT_EQ(FrontWindow(), nullptr);
  DisposeWindow(window);
  GetPort(&port);
  // The disposed window owned the current port, so the toolbox must drop it rather than keep a
  // dangling pointer.
  EXPECT_EQ(port, nullptr);
}

// Two separate invalid rectangles stay separate: the update reaches both and
// nothing between them; validating one part leaves the other due.
TEST(WindowUpdates, InvalidAreasAreTrueRegions) {
  Rect bounds{0, 0, 40, 100};
  WindowRef window = NewCWindow(nullptr, &bounds, nullptr, true, 0, reinterpret_cast<WindowRef>(-1), false, 0);
  SetPortWindowPort(window);
  BeginUpdate(window);  // the first update: the whole window
  EndUpdate(window);
  EXPECT_EQ(toolbox::NextWindowToUpdate(), nullptr);
  Rect left{10, 10, 20, 20}, right{10, 80, 20, 90}, between{10, 40, 20, 50};
  InvalWindowRect(window, &left);
  InvalWindowRect(window, &right);
  EXPECT_TRUE(toolbox::RectNeedsUpdate(window, left));
  EXPECT_FALSE(toolbox::RectNeedsUpdate(window, between));
  ValidWindowRect(window, &right);
  EXPECT_FALSE(toolbox::RectNeedsUpdate(window, right));
  // Makes the right part due again after the validation above, so that the coming update covers
  // both rectangles.
  InvalWindowRect(window, &right);
  BeginUpdate(window);
  // BeginUpdate itself takes the pending area; the window is no longer due even before EndUpdate.
  EXPECT_EQ(toolbox::NextWindowToUpdate(), nullptr);
  Rect all{0, 0, 40, 100};
  ClipRect(&all);
  ForeColor(blackColor);
  PaintRect(&all);  // reaches only the invalid parts
  EndUpdate(window);
  const toolbox::Framebuffer& frame = *toolbox::GetWindowFramebuffer(window);
  // At takes x before y, the reverse of Rect's top, left order: (15, 15) lies in the left
  // rectangle and (85, 15) in the right one, whose columns run from 80 to 89.
  EXPECT_EQ(frame.At(15, 15), 0u);
  EXPECT_EQ(frame.At(85, 15), 0u);
  EXPECT_EQ(frame.At(45, 15), 0x00FFFFFFu);
  // In the left rectangle's columns but below its bottom edge of 20, so still the white fill.
  EXPECT_EQ(frame.At(15, 25), 0x00FFFFFFu);
  PaintRect(&all);  // after EndUpdate drawing reaches everything again
  EXPECT_EQ(frame.At(45, 15), 0u);
  DisposeWindow(window);
}

// A window is whole once its first update has been drawn; invalidating a part
// later leaves it whole (the old pixels stand), a new size does not.
TEST(WindowContent, ReadyOnceTheFirstUpdateIsDrawnAndAgainAfterANewSize) {
  Rect bounds{0, 0, 40, 100};
  WindowRef window = NewCWindow(nullptr, &bounds, nullptr, true, 0, reinterpret_cast<WindowRef>(-1), false, 0);
  SetPortWindowPort(window);
  EXPECT_FALSE(toolbox::WindowContentReady(window));
  BeginUpdate(window);
  EXPECT_FALSE(toolbox::WindowContentReady(window)) << "not while the update is being drawn";
  EndUpdate(window);
  EXPECT_TRUE(toolbox::WindowContentReady(window));
  Rect part{5, 5, 10, 10};
  InvalWindowRect(window, &part);
  EXPECT_TRUE(toolbox::WindowContentReady(window));
  // Takes width, then height: the 100 by 40 window becomes 120 by 60.
  SizeWindow(window, 120, 60, true);
  EXPECT_FALSE(toolbox::WindowContentReady(window));
  EXPECT_EQ(toolbox::GetWindowFramebuffer(window)->width, 120);
  BeginUpdate(window);
  EndUpdate(window);
  EXPECT_TRUE(toolbox::WindowContentReady(window));
  HideWindow(window);
  ShowWindow(window);
  EXPECT_FALSE(toolbox::WindowContentReady(window)) << "shown again: drawn again before it is presented";
  DisposeWindow(window);
}

TEST(WindowKinds, DocumentWindowsGrowDialogsKeepTheirSize) {
  const struct {
    int16_t procID;
    bool grows;
  } kinds[] = {{documentProc, true},     {zoomDocProc, true}, {noGrowDocProc, false},
               {movableDBoxProc, false}, {dBoxProc, false},   {zoomNoGrow, false}};
  Rect bounds{0, 0, 40, 100};
  for (const auto& kind : kinds) {
    WindowRef window =
        NewCWindow(nullptr, &bounds, nullptr, false, kind.procID, reinterpret_cast<WindowRef>(-1), false, 0);
    // The streamed procID tells which kind failed, since all pass through this one line.
    EXPECT_EQ(toolbox::WindowCanGrow(window), kind.grows) << kind.procID;
    DisposeWindow(window);
  }
  WindowRef window = NewCWindow(nullptr, &bounds, nullptr, false, 0, reinterpret_cast<WindowRef>(-1), false, 0);
  const HISize least{300, 200};
  // A null maximum is accepted; the width limit then reads back as 32767, the largest int16_t.
  EXPECT_EQ(SetWindowResizeLimits(window, &least, nullptr), noErr);
  HISize minimum{0, 0}, maximum{0, 0};
  toolbox::GetWindowResizeLimits(window, &minimum, &maximum);
  EXPECT_EQ(minimum.width, 300);
  EXPECT_EQ(minimum.height, 200);
  EXPECT_EQ(maximum.width, 32767);
  DisposeWindow(window);
  // Starts as zeros, so the bottom and right checked below must come from the call.
  Rect usable{0, 0, 0, 0};
  EXPECT_EQ(GetAvailableWindowPositioningBounds(nullptr, &usable), noErr);
  EXPECT_EQ((std::vector<int>{usable.top, usable.left, usable.bottom, usable.right}),
            (std::vector<int>{0, 0, 1024, 1280}));  // the headless screen
}

}  // namespace
