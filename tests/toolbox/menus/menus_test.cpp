// Menus from 'MENU' resources, their items, the menu list and popup menus
// tracked through the event queue.
#include "toolbox/menus.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/toolbox/fixtures/demo_resources.h"
#include "toolbox/events.h"
#include "toolbox/framebuffer.h"
#include "toolbox/pascal_text.h"
#include "toolbox/presenter.h"
#include "toolbox/quickdraw.h"
#include "toolbox/windows.h"

namespace {

// Drives a menu loaded from the demo resources through its item calls, the menu list and popup
// tracking, and reads item texts back as C++ strings. The base fixture loads the menu before a
// test and disposes of it afterwards; the popup fixture adds a headless session and a green
// window. Popup tests queue their mouse and key events first and then call PopUpMenuSelect, which
// works through what is waiting.
std::string Text(MenuRef menu, MenuItemIndex item) {
  Str255 text;
  GetMenuItemText(menu, item, text);
  return FromPascal(text);
}

class Menus : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GE(demo::OpenDemoResources(), 0);
    menu = GetMenu(demo::ColourMenuID);
    ASSERT_NE(menu, nullptr);
  }
  void TearDown() override { DisposeMenu(menu); }
  MenuRef menu = nullptr;
};

TEST_F(Menus, BuiltFromTheResource) {
  EXPECT_EQ(GetMenuID(menu), demo::ColourMenuID);
  ASSERT_EQ(CountMenuItems(menu), 6);
  EXPECT_EQ(Text(menu, 1), "Red");
  EXPECT_EQ(Text(menu, 6), "Black");
  EXPECT_EQ(Text(menu, 4), "-");
  EXPECT_TRUE(IsMenuItemEnabled(menu, 1));
  EXPECT_FALSE(IsMenuItemEnabled(menu, 5));
  // Item numbers start at 1, so 7 is one past the last of the six items and yields an empty text.
  EXPECT_EQ(Text(menu, 7), "");
  EXPECT_EQ(GetMenu(999), nullptr);
}

TEST_F(Menus, MarksTextsAndEnabling) {
  CheckMenuItem(menu, 2, true);
  int16_t mark = 0;
  GetItemMark(menu, 2, &mark);
  EXPECT_NE(mark, 0);
  CheckMenuItem(menu, 2, false);
  GetItemMark(menu, 2, &mark);
  EXPECT_EQ(mark, 0);
  Str255 text = {4, 'T', 'e', 'a', 'l'};
  SetMenuItemText(menu, 3, text);
  EXPECT_EQ(Text(menu, 3), "Teal");
  DisableMenuItem(menu, 1);
  EXPECT_FALSE(IsMenuItemEnabled(menu, 1));
  EnableMenuItem(menu, 1);
  EXPECT_TRUE(IsMenuItemEnabled(menu, 1));
}

TEST_F(Menus, AppendMenuReadsItsMetacharacters) {
  Str255 title = {1, 'X'};
  MenuRef built = NewMenu(7, title);
  // The first byte counts the 11 characters after it. Semicolons part the items, the parenthesis
  // disables "Two" without entering its text, "-" comes out disabled, and the closing semicolon
  // adds no fourth item.
  Str255 items = {11, 'O', 'n', 'e', ';', '(', 'T', 'w', 'o', ';', '-', ';'};
  items[0] = 11;
  AppendMenu(built, items);
  ASSERT_EQ(CountMenuItems(built), 3);
  EXPECT_EQ(Text(built, 2), "Two");
  EXPECT_FALSE(IsMenuItemEnabled(built, 2));
  EXPECT_FALSE(IsMenuItemEnabled(built, 3));
  DisposeMenu(built);
}

TEST_F(Menus, MenuListByID) {
  InsertMenu(menu, hierMenu);
  EXPECT_EQ(GetMenuHandle(demo::ColourMenuID), menu);
  // Takes the menu out of the list by its ID; TearDown still disposes of the menu itself.
  DeleteMenu(demo::ColourMenuID);
  EXPECT_EQ(GetMenuHandle(demo::ColourMenuID), nullptr);
}

TEST(MenuResources, MalformedBytesGiveNoMenu) {
  const uint8_t truncated[] = {0x01, 0x2C, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 5, 'C', 'o'};
  EXPECT_EQ(toolbox::NewMenuFromResource(truncated, sizeof truncated), nullptr);
  // The length argument, not the array, bounds the input: here 4 of the 17 bytes are offered.
  EXPECT_EQ(toolbox::NewMenuFromResource(truncated, 4), nullptr);
}

class Popups : public Menus {
 protected:
  void SetUp() override {
    Menus::SetUp();
    toolbox::StartHeadlessSession();
    toolbox::ResetEventState();
    // Rect runs top, left, bottom, right, so the window is 200 by 200 with its local origin at
    // global v 20, h 10. The anchor used by Press, local v 50, h 40, becomes global v 70, h 50.
    Rect bounds{20, 10, 220, 210};
    window = NewCWindow(nullptr, &bounds, nullptr, true, 0, reinterpret_cast<WindowRef>(-1), false, 0);
    SetPortWindowPort(window);
    Rect all{0, 0, 200, 200};
    ForeColor(greenColor);
    PaintRect(&all);
    ForeColor(blackColor);
  }
  void TearDown() override {
    DisposeWindow(window);
    toolbox::ResetEventState();
    toolbox::EndSession();
    Menus::TearDown();
  }
  // The press that opens the menu, taken from the queue as the caller would have.
  Point Press() {
    Point anchor{50, 40};
    LocalToGlobal(&anchor);
    toolbox::PostMouseDown(anchor, 0);
    // With the press off the queue, PopUpMenuSelect finds just the events posted after it.
    EventRecord event;
    EXPECT_TRUE(GetNextEvent(mDownMask, &event));
    return anchor;
  }
  // A press at the anchor and a release at a point local to the window.
  int32_t PressAndReleaseAt(Point release) {
    Point anchor = Press();
    LocalToGlobal(&release);
    toolbox::PostMouseUp(release, 0);
    return PopUpMenuSelect(menu, anchor.v, anchor.h, 2);
  }
  WindowRef window = nullptr;
};

TEST_F(Popups, ChosenItemAndPixelsPutBack) {
  std::vector<uint32_t> before = toolbox::GetWindowFramebuffer(window)->pixels;
  // Item 2 sits at the anchor (v 50), so item 3 is one item height (19) below it.
  int32_t result = PressAndReleaseAt(Point{50 + 19 + 9, 60});
  // The high word carries the menu ID and the low word the item number.
  EXPECT_EQ(result, (int32_t(demo::ColourMenuID) << 16) | 3);
  EXPECT_EQ(toolbox::GetWindowFramebuffer(window)->pixels, before);
}

TEST_F(Popups, ItemAboveTheAnchorIsTheFirst) { EXPECT_EQ(PressAndReleaseAt(Point{50 - 10, 60}) & 0xFFFF, 1); }

TEST_F(Popups, DisabledSeparatorAndOutsideChooseNothing) {
  // Items 2 and 3 take 19 each from v 50, so the separator starts at 88; it is 9 high, which puts
  // item 5 at 97 and item 6 at 116. The releases at 92, 106 and 125 fall inside those rows.
  EXPECT_EQ(PressAndReleaseAt(Point{50 + 38 + 4, 60}), 0);      // the separator
  EXPECT_EQ(PressAndReleaseAt(Point{50 + 38 + 9 + 9, 60}), 0);  // "Grey", disabled
  EXPECT_EQ(PressAndReleaseAt(Point{190, 190}), 0);             // outside the menu
  EXPECT_EQ(PressAndReleaseAt(Point{50 + 38 + 9 + 19 + 9, 60}) & 0xFFFF, 6);
}

TEST_F(Popups, ReleaseWhereItOpenedKeepsItOpenForASecondClick) {
  Point anchor = Press();
  // A release at the anchor does not choose the item lying there, so the second click decides.
  toolbox::PostMouseUp(anchor, 0);
  Point choice{50 - 10, 60};
  LocalToGlobal(&choice);
  toolbox::PostMouseDown(choice, 0);
  toolbox::PostMouseUp(choice, 0);
  EXPECT_EQ(PopUpMenuSelect(menu, anchor.v, anchor.h, 2) & 0xFFFF, 1);
}

TEST_F(Popups, EscapeDismisses) {
  Point anchor = Press();
  toolbox::PostMouseUp(anchor, 0);
  toolbox::PostKeyDown(kEscapeCharCode, kVirtualEscapeKey, 0);
  EXPECT_EQ(PopUpMenuSelect(menu, anchor.v, anchor.h, 2), 0);
}

}  // namespace
