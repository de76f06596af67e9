// Window records: their ports, coordinates, reference values and place in the
// window list.
#include "toolbox/windows.h"

#include <gtest/gtest.h>

#include <vector>

#include "toolbox/quickdraw.h"

namespace {

TEST(WindowPorts, LocalAndGlobalCoordinates) {
  Rect bounds{50, 100, 150, 300};
  WindowRef window = NewCWindow(nullptr, &bounds, nullptr, true, 0, reinterpret_cast<WindowRef>(-1), false, 7);
  SetPortWindowPort(window);
  GrafPtr port = nullptr;
  GetPort(&port);
  EXPECT_EQ(port, GetWindowPort(window));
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
  EXPECT_EQ(FrontWindow(), nullptr);
  DisposeWindow(window);
  GetPort(&port);
  EXPECT_EQ(port, nullptr);
}

}  // namespace
