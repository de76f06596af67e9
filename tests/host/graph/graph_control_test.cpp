// The host's graph control as the preview uses it: made in the dialog's port,
// labelled from a channel, panned and zoomed by dragging in its strip, and its
// menu's last item reported as part 2. Called through the service table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "host/core/range_table.h"
#include "lumet/wire_codes.h"
#include "tests/support/host_fixture.h"
#include "tests/support/pascal_text.h"
#include "tests/support/test_paths.h"
#include "toolbox/event_script.h"
#include "toolbox/events.h"
#include "toolbox/framebuffer.h"
#include "toolbox/mac_roman.h"
#include "toolbox/menus.h"
#include "toolbox/presenter.h"
#include "toolbox/quickdraw.h"
#include "toolbox/windows.h"

namespace {

constexpr double NominalTop = 0.9765625;
constexpr double NominalBottom = -0.9765625;
const std::string NoUnits(1, char(NoBreakSpace));  // a channel's units when it has none

// The record FillDisplayInfoWithRange makes for a channel.
ChannelDisplayInfo DisplayInfo(int16_t rangeIndex, bool explicitRange, double top, double bottom,
                               const std::string& units) {
  ChannelDisplayInfo info;
  std::memset(&info, 0, sizeof info);
  host::GetRangeInfo(rangeIndex, 1, &info.variant.range);
  const double factor = info.variant.range.displayFactor;
  if (!explicitRange) {
    top = info.variant.range.fullScale * NominalTop;
    bottom = info.variant.range.fullScale * NominalBottom;
  }
  info.centre = (top + bottom) / 2;
  info.spanFactor = (top - bottom) / ((NominalTop - NominalBottom) * factor);
  info.units[0] = uint8_t(units.size());
  std::memcpy(info.units + 1, units.data(), units.size());
  info.decimals = 2;
  info.explicitRange = explicitRange ? 1 : 0;
  return info;
}

bool IsOneTwoFive(double step) {
  const double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
  return std::fabs(mantissa - 1) < 1e-6 || std::fabs(mantissa - 2) < 1e-6 || std::fabs(mantissa - 5) < 1e-6;
}

// The built bundle loaded into a host; the graph in a window of its own.
class GraphControl : public HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    toolbox::ResetEventState();
    const Rect content{100, 200, 400, 620};  // global: 420 × 300
    window = NewCWindow(nullptr, &content, nullptr, true, 0, reinterpret_cast<WindowRef>(-1), false, 0);
    ASSERT_NE(window, nullptr);
    SetPortWindowPort(window);
    Rect all;
    GetWindowPortBounds(window, &all);
    EraseRect(&all);
    graph = host::NewGraph(&strip, NominalTop, NominalBottom, 1, 1);
    ASSERT_NE(graph, nullptr);
  }
  void TearDown() override {
    if (graph != nullptr) host::DisposeGraph(graph);
    if (menu != nullptr) DisposeMenu(menu);
    DisposeWindow(window);
    toolbox::ResetEventState();
    HostFixture::TearDown();
  }

  // The preview's menu 214, loaded from the extension's resources as the preview does.
  void AttachExtensionMenu() {
    host::UseExtensionResources(host().ExtensionRef());
    menu = GetMenu(214);
    host::RestoreHostResources(host().ExtensionRef());
    ASSERT_NE(menu, nullptr);
    host::GraphAttachMenu(graph, menu, 1);
  }

  Point Global(int16_t h, int16_t v) {
    Point p{v, h};
    LocalToGlobal(&p);
    return p;
  }

  // A mouse-down at local (h, v) dragged by dv pixels and released, posted as the
  // hardware would; answers what GraphClick made of the mouse-down.
  int16_t Drag(int16_t h, int16_t v, int16_t dv, uint16_t modifiers = 0) {
    const Point down = Global(h, v);
    const Point up = Global(h, int16_t(v + dv));
    toolbox::PostMouseDown(down, modifiers);
    toolbox::PostMouseMoved(up);
    toolbox::PostMouseUp(up, modifiers);
    EventRecord event;
    EXPECT_TRUE(GetNextEvent(mDownMask, &event));
    return Service<host::GraphClickProc>(host::GraphClickSlot)(graph, &event);
  }

  void Range(double& top, double& bottom) { host::GraphGetYRange(graph, &top, &bottom); }

  struct Axis {
    GridRecord grid;
    double origin;
    double scale;
    std::string text;
  };
  Axis YAxis() {
    Axis axis{};
    Str255 text;
    host::GraphGetYAxis(graph, text, &axis.grid, &axis.origin, &axis.scale);
    axis.text.assign(reinterpret_cast<const char*>(text) + 1, text[0]);
    return axis;
  }

  // Written to build/snapshots/host/ for a person to look at.
  void Snapshot(const std::string& name) {
    const std::string folder = LumetBinDir() + "/../snapshots/host";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(toolbox::SnapshotWindow(window, folder + "/" + name));
  }

  WindowRef window = nullptr;
  GraphRef graph = nullptr;
  MenuRef menu = nullptr;
  const Rect strip{20, 10, 260, 60};  // top, left, bottom, right: 50 × 240
};

TEST_F(GraphControl, ShowsTheRangeItWasMadeWithOverItsHeight) {
  double top = 0, bottom = 0;
  Range(top, bottom);
  EXPECT_EQ(top, NominalTop);
  EXPECT_EQ(bottom, NominalBottom);
  const Axis axis = YAxis();
  EXPECT_DOUBLE_EQ(NominalTop * axis.scale + axis.origin, strip.top);
  EXPECT_DOUBLE_EQ(NominalBottom * axis.scale + axis.origin, strip.bottom);
  EXPECT_GT(axis.grid.step, 0.0);
  EXPECT_GE(axis.grid.first, NominalBottom - 1e-12);
  EXPECT_LT(axis.grid.first - axis.grid.step, NominalBottom);
}

TEST_F(GraphControl, RangeDerivedGridFallsOnRoundValuesOfTheRange) {
  for (int16_t rangeIndex : {5, 8, 9, 14, 20}) {
    const ChannelDisplayInfo info = DisplayInfo(rangeIndex, false, 0, 0, NoUnits);
    host::GraphSetChannelInfo(graph, &info);
    const Axis axis = YAxis();
    RangeInfo range;
    lumet::FillRangeInfo(rangeIndex, range);
    const double labelStep = axis.grid.step * range.fullScale;  // in the range's unit
    EXPECT_TRUE(IsOneTwoFive(labelStep)) << rangeIndex << ": " << labelStep;
    const double firstLabel = axis.grid.first * range.fullScale / labelStep;
    EXPECT_NEAR(firstLabel, std::round(firstLabel), 1e-6) << rangeIndex;
    // At least three labelled lines fit on 240 pixels, none closer than 20.
    const double pixels = axis.grid.step * -axis.scale;
    EXPECT_GE(pixels, 20.0) << rangeIndex;
    EXPECT_LE(pixels * 3, 240.0) << rangeIndex;
    EXPECT_EQ(axis.text, std::string(reinterpret_cast<const char*>(range.hostPrivate) + 3, range.hostPrivate[2]));
  }
}

TEST_F(GraphControl, ExplicitGridFallsOnRoundValuesOfTheChannel) {
  // An explicit range of -10 to 50 °C: converter c reads 20 + c × 30 / NominalTop.
  const ChannelDisplayInfo info = DisplayInfo(8, true, 50, -10,
                                              "\xA1"
                                              "C");
  host::GraphSetChannelInfo(graph, &info);
  const Axis axis = YAxis();
  const double perUnit = 30 / NominalTop;
  const double labelStep = axis.grid.step * perUnit;
  EXPECT_TRUE(IsOneTwoFive(labelStep)) << labelStep;
  const double firstLabel = (20 + axis.grid.first * perUnit) / labelStep;
  EXPECT_NEAR(firstLabel, std::round(firstLabel), 1e-6);
  EXPECT_GE(axis.grid.first, NominalBottom - 1e-12);
  EXPECT_EQ(axis.text,
            "\xA1"
            "C");
}

TEST_F(GraphControl, SetYRangeIsTheRangeShownAndMapped) {
  host::GraphSetYRange(graph, 0.5, -0.25);
  double top = 0, bottom = 0;
  Range(top, bottom);
  EXPECT_EQ(top, 0.5);
  EXPECT_EQ(bottom, -0.25);
  const Axis axis = YAxis();
  EXPECT_DOUBLE_EQ(0.5 * axis.scale + axis.origin, strip.top);
  EXPECT_DOUBLE_EQ(-0.25 * axis.scale + axis.origin, strip.bottom);
  // Reversed limits are put in order; a limit that is not a number changes nothing.
  host::GraphSetYRange(graph, -0.5, 0.5);
  Range(top, bottom);
  EXPECT_EQ(top, 0.5);
  EXPECT_EQ(bottom, -0.5);
  host::GraphSetYRange(graph, std::nan(""), 0.0);
  Range(top, bottom);
  EXPECT_EQ(top, 0.5);
  // Auto-range's reset to the channel's whole range.
  host::GraphSetYRange(graph, NominalTop, NominalBottom);
  Range(top, bottom);
  EXPECT_EQ(top, NominalTop);
  EXPECT_EQ(bottom, NominalBottom);
}

TEST_F(GraphControl, DragInTheStripPansTheRange) {
  const Axis before = YAxis();
  EXPECT_EQ(Drag(35, 100, 48), 1);
  double top = 0, bottom = 0;
  Range(top, bottom);
  const double shift = 48 * (NominalTop - NominalBottom) / 240;
  EXPECT_NEAR(top, NominalTop + shift, 1e-12);
  EXPECT_NEAR(bottom, NominalBottom + shift, 1e-12);
  const Axis after = YAxis();
  EXPECT_NE(after.origin, before.origin);  // the preview redraws on this
  EXPECT_DOUBLE_EQ(after.scale, before.scale);
  // The value that was under the mouse is under it still.
  const double grabbed = (100 - before.origin) / before.scale;
  EXPECT_NEAR(grabbed * after.scale + after.origin, 148, 1e-9);
}

TEST_F(GraphControl, ShiftDragZoomsAboutThePointGrabbed) {
  const Axis before = YAxis();
  EXPECT_EQ(Drag(35, 80, 60, shiftKey), 1);
  double top = 0, bottom = 0;
  Range(top, bottom);
  EXPECT_NEAR(top - bottom, 2 * (NominalTop - NominalBottom), 1e-9);  // 60 pixels down: twice the range
  const Axis after = YAxis();
  const double grabbed = (80 - before.origin) / before.scale;
  EXPECT_NEAR(grabbed * after.scale + after.origin, 80, 1e-9);
  EXPECT_EQ(Drag(35, 80, -120, shiftKey), 1);  // 120 pixels up: a quarter
  Range(top, bottom);
  EXPECT_NEAR(top - bottom, (NominalTop - NominalBottom) / 2, 1e-9);
}

TEST_F(GraphControl, ClickOutsideIsNotTheControls) {
  EXPECT_EQ(Drag(200, 100, 30), 0);
  double top = 0, bottom = 0;
  Range(top, bottom);
  EXPECT_EQ(top, NominalTop);
  EventRecord keyEvent{};
  keyEvent.what = keyDown;
  EXPECT_EQ(host::GraphClick(graph, &keyEvent), 0);
}

TEST_F(GraphControl, HitTestAnswersACursorOverItAndNoneOutside) {
  AttachExtensionMenu();
  const auto hitTest = Service<host::GraphHitTestProc>(host::GraphHitTestSlot);
  EXPECT_EQ(hitTest(Point{100, 35}, graph), 1);  // pan
  toolbox::SetModifierKeys(shiftKey);
  EXPECT_EQ(hitTest(Point{100, 35}, graph), 2);  // zoom
  toolbox::SetModifierKeys(0);
  EXPECT_EQ(hitTest(Point{int16_t(strip.bottom - 5), int16_t(strip.left + 6)}, graph), 3);  // menu button
  EXPECT_EQ(hitTest(Point{100, 100}, graph), 0);
  EXPECT_EQ(hitTest(Point{int16_t(strip.bottom), 35}, graph), 0);  // the bottom edge is outside
  EXPECT_EQ(hitTest(Point{10, 35}, graph), 0);
}

TEST_F(GraphControl, AttachedMenuKeepsTheExtensionsItemLast) {
  AttachExtensionMenu();
  ASSERT_EQ(CountMenuItems(menu), 5);  // the resource already names the host's commands
  Str255 text;
  GetMenuItemText(menu, 5, text);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text) + 1, text[0]), "Show Sampled");

  // A menu of the extension's item alone gets the host's commands in front.
  MenuRef own = NewMenu(31000, text);
  AppendMenuItemText(own, text);
  CheckMenuItem(own, 1, true);
  host::GraphAttachMenu(graph, own, 1);
  ASSERT_GT(CountMenuItems(own), 1);
  GetMenuItemText(own, CountMenuItems(own), text);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text) + 1, text[0]), "Show Sampled");
  int16_t mark = 0;
  GetItemMark(own, CountMenuItems(own), &mark);
  EXPECT_EQ(mark, checkMark);
  host::GraphAttachMenu(graph, menu, 1);
  DisposeMenu(own);
}

// A click on the menu button, with the menu then worked from the keyboard: up
// to its first item, `downs` presses of the down arrow, then Return (or
// Escape when downs < 0).
int16_t ChooseFromMenu(GraphRef graph, const Rect& strip, int downs) {
  Point button{int16_t(strip.bottom - 6), int16_t(strip.left + 8)};
  LocalToGlobal(&button);
  toolbox::PostMouseDown(button, 0);
  EventRecord event;
  EXPECT_TRUE(GetNextEvent(mDownMask, &event));
  for (int i = 0; i < 10; ++i) toolbox::PostKeyDown(kUpArrowCharCode, kVirtualUpArrowKey, 0);
  for (int i = 0; i < downs; ++i) toolbox::PostKeyDown(kDownArrowCharCode, kVirtualDownArrowKey, 0);
  if (downs < 0) {
    toolbox::PostKeyDown(kEscapeCharCode, kVirtualEscapeKey, 0);
  } else {
    toolbox::PostKeyDown(kReturnCharCode, kVirtualReturnKey, 0);
  }
  const int16_t part = host::GraphClick(graph, &event);
  toolbox::ResetEventState();
  return part;
}

TEST_F(GraphControl, MenusLastItemIsReportedAsPartTwo) {
  AttachExtensionMenu();
  // Auto Scale, Zoom In, Zoom Out, a separator, Show Sampled: three steps down.
  EXPECT_EQ(ChooseFromMenu(graph, strip, 3), 2);
  double top = 0, bottom = 0;
  Range(top, bottom);
  EXPECT_EQ(top, NominalTop);
  EXPECT_EQ(bottom, NominalBottom);
}

TEST_F(GraphControl, MenusHostCommandsZoomAndResetTheRange) {
  AttachExtensionMenu();
  double top = 0, bottom = 0;
  EXPECT_EQ(ChooseFromMenu(graph, strip, 1), 1);  // Zoom In
  Range(top, bottom);
  EXPECT_NEAR(top, NominalTop / 2, 1e-12);
  EXPECT_NEAR(bottom, NominalBottom / 2, 1e-12);
  EXPECT_EQ(ChooseFromMenu(graph, strip, 2), 1);  // Zoom Out
  EXPECT_EQ(ChooseFromMenu(graph, strip, 2), 1);
  Range(top, bottom);
  EXPECT_NEAR(top - bottom, 2 * (NominalTop - NominalBottom), 1e-12);
  EXPECT_EQ(Drag(35, 100, 40), 1);
  EXPECT_EQ(ChooseFromMenu(graph, strip, 0), 1);  // Auto Scale: the range it was made with
  Range(top, bottom);
  EXPECT_EQ(top, NominalTop);
  EXPECT_EQ(bottom, NominalBottom);
  EXPECT_EQ(ChooseFromMenu(graph, strip, -1), 1);  // dismissed: handled, nothing changed
  Range(top, bottom);
  EXPECT_EQ(top, NominalTop);
}

// Draws the control beside a plot as the preview does (frame, grid dots) and
// writes the window as PNG into snapshots/ of the test's working folder.
class GraphSnapshot : public GraphControl {
 protected:
  void DrawLikeThePreview(const char* title) {
    Str255 text;
    text[0] = uint8_t(std::strlen(title));
    std::memcpy(text + 1, title, text[0]);
    host::GraphSetTitle(graph, text, 1);
    host::GraphSetFont(graph, 9, 21, 9, 1);
    Service<host::GraphInvalidateProc>(host::GraphInvalidateSlot)(graph, 1);
    const Rect plot{strip.top, int16_t(strip.right + 1), strip.bottom, 400};
    ForeColor(blackColor);
    MoveTo(strip.right, plot.top);
    LineTo(strip.right, plot.bottom);
    LineTo(plot.right, plot.bottom);
    const Axis axis = YAxis();
    double top = 0, bottom = 0;
    Range(top, bottom);
    host::SetChannelForeColor(GridColour);
    for (int16_t x = int16_t(plot.left + 40); x <= plot.right; x = int16_t(x + 40)) {
      for (double y = axis.grid.first; y <= top; y += axis.grid.step) {
        const int16_t v = int16_t(std::lround(y * axis.scale + axis.origin));
        if (v >= plot.top && v < plot.bottom - 1) {
          MoveTo(x, v);
          LineTo(x, v);
        }
      }
    }
    ForeColor(blackColor);
  }

  // Pixels of the strip that are not the background: labels and ticks were drawn.
  int InkInStrip() {
    const toolbox::Framebuffer* frame = toolbox::GetWindowFramebuffer(window);
    int ink = 0;
    for (int y = strip.top; y < strip.bottom; ++y) {
      for (int x = strip.left; x < strip.right; ++x) ink += (frame->At(x, y) & 0xFFFFFF) != 0xFFFFFF;
    }
    return ink;
  }
};

TEST_F(GraphSnapshot, RedrawStaysInsideTheControlAndKeepsThePort) {
  AttachExtensionMenu();
  const ChannelDisplayInfo info = DisplayInfo(8, false, 0, 0, NoUnits);
  host::GraphSetChannelInfo(graph, &info);
  GrafPtr other = toolbox::NewOffscreenPort(10, 10);
  SetPort(other);
  Service<host::GraphInvalidateProc>(host::GraphInvalidateSlot)(graph, 1);
  GrafPtr now = nullptr;
  GetPort(&now);
  EXPECT_EQ(now, other);
  SetPortWindowPort(window);
  toolbox::DisposeOffscreenPort(other);
  const toolbox::Framebuffer* frame = toolbox::GetWindowFramebuffer(window);
  int outside = 0;
  for (int y = 0; y < frame->height; ++y) {
    for (int x = 0; x < frame->width; ++x) {
      const bool inStrip = y >= strip.top && y < strip.bottom && x >= strip.left && x < strip.right;
      if (!inStrip) outside += (frame->At(x, y) & 0xFFFFFF) != 0xFFFFFF;
    }
  }
  EXPECT_EQ(outside, 0);
  EXPECT_GT(InkInStrip(), 100);
}

TEST_F(GraphSnapshot, RangeDerivedChannel) {
  AttachExtensionMenu();
  const ChannelDisplayInfo info = DisplayInfo(9, false, 0, 0, NoUnits);  // 500 mV
  host::GraphSetChannelInfo(graph, &info);
  DrawLikeThePreview("Channel 1");
  EXPECT_GT(InkInStrip(), 150);
  Snapshot("graph_range_derived.png");
}

TEST_F(GraphSnapshot, ExplicitChannelAfterAPan) {
  AttachExtensionMenu();
  const ChannelDisplayInfo info = DisplayInfo(8, true, 50, -10,
                                              "\xA1"
                                              "C");
  host::GraphSetChannelInfo(graph, &info);
  EXPECT_EQ(Drag(35, 100, 30), 1);
  DrawLikeThePreview("Channel 12");
  EXPECT_GT(InkInStrip(), 150);
  Snapshot("graph_explicit.png");
}

}  // namespace
