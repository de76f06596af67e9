// PopUpMenuSelect: the menu drawn over the window with the chosen item at the
// given point, tracked through the event queue, and the window's pixels put back.
#include <algorithm>
#include <vector>

#include "toolbox/events.h"
#include "toolbox/presenter.h"
#include "toolbox/quickdraw.h"
#include "toolbox/src/menus/menus_record.h"
#include "toolbox/src/quickdraw/quickdraw_port.h"
#include "toolbox/src/system/platform_links.h"
#include "toolbox/src/text/text_layout.h"
#include "toolbox/text.h"
#include "toolbox/windows.h"

namespace toolbox {
namespace {

// Shows a popup menu inside a window's own framebuffer and returns the choice. PopUpMenuSelect
// lays the menu out, saves the pixels and text records beneath it, runs Track until a choice or
// dismissal, and then puts both back. Track redraws the whole menu through DrawMenu as the
// highlight changes, with ItemAt and Choosable deciding what a point selects. While tracking runs,
// openMenu lets OpenPopupMenu and OpenPopupItemPoint tell other code about the menu. Rectangles
// are local to the window, while event points are global.
constexpr int16_t ItemHeight = 19;
constexpr int16_t SeparatorHeight = 9;
constexpr int16_t MarkColumn = 20;
constexpr uint32_t Border = 0x00A6A6A6, Highlight = 0x003A7DE0, Paper = 0x00FFFFFF, Ink = 0x001E1E1E,
                   Dimmed = 0x00A0A0A0;

// Owns neither pointer: menu and window must outlive the tracking. The rectangles run parallel to
// the menu's items, so items[0] is item 1.
struct OpenMenu {
  MenuRef menu = nullptr;
  WindowRef window = nullptr;
  Rect frame{0, 0, 0, 0};   // local to the window, border included
  std::vector<Rect> items;  // local rectangles of the items
};

// Points at a local variable of PopUpMenuSelect, so it is set only while Track runs.
OpenMenu* openMenu = nullptr;
// Serves one popup only: Layout uses it and resets it to zero, and a refused call resets it too.
int16_t nextMinimumWidth = 0;

int16_t ItemAt(const OpenMenu& open, Point local) {
  for (size_t i = 0; i < open.items.size(); ++i)
    if (PtInRect(local, &open.items[i])) return int16_t(i + 1);
  return 0;
}

bool Choosable(MenuRef menu, int16_t item) {
  MenuEntry* entry = MenuItemAt(menu, MenuItemIndex(item));
  return entry != nullptr && entry->enabled && menu->enabled && !entry->IsSeparator();
}

void DrawCheck(OpaqueGrafPort& port, int32_t left, int32_t baseline, uint32_t colour) {
  // A tick of two strokes, two pixels thick.
  static const int8_t points[][2] = {{0, -4}, {1, -3}, {2, -2}, {3, -1}, {4, -2}, {5, -3}, {6, -4}, {7, -5}, {8, -6}};
  for (const auto& point : points)
    for (int dv = 0; dv < 2; ++dv) BlendPixel(port, left + point[0], baseline + point[1] + dv, colour, 255);
}

void DrawMenu(const OpenMenu& open, int16_t hot) {
  OpaqueGrafPort& port = open.window->port;
  Rect savedClip = port.clip;
  // The clip in force could cut the menu off, so the whole port is opened for this drawing and the
  // old clip put back at the end.
  port.clip = port.portRect;
  FillRect(port, open.frame, Border, Fill::Copy);
  Rect inside = open.frame;
  InsetRect(&inside, 1, 1);
  FillRect(port, inside, Paper, Fill::Copy);
  int16_t savedFont = port.textFont, savedSize = port.textSize, savedFace = port.textFace;
  RGBColor savedFore = port.fore;
  port.textFont = systemFont, port.textSize = 12, port.textFace = normal;
  FontMetrics metrics = MetricsFor(PortFont(port));
  for (size_t i = 0; i < open.items.size(); ++i) {
    const MenuEntry& entry = open.menu->items[i];
    const Rect& box = open.items[i];
    if (entry.IsSeparator()) {
      int16_t middle = int16_t((box.top + box.bottom) / 2);
      FillRect(port, Rect{middle, int16_t(box.left + 6), int16_t(middle + 1), int16_t(box.right - 6)}, 0x00D8D8D8,
               Fill::Copy);
      continue;
    }
    // hot may be a separator or a disabled item, which must not light up.
    bool lit = int16_t(i + 1) == hot && Choosable(open.menu, hot);
    if (lit) FillRect(port, box, Highlight, Fill::Copy);
    uint32_t colour = lit ? Paper : (entry.enabled && open.menu->enabled ? Ink : Dimmed);
    port.fore = ColourFromPixel(colour);
    // Centres the text in the row: with ascent 12 and descent 3, (19 - 15) / 2 + 12 puts the
    // baseline 14 pixels below the row's top.
    int32_t baseline = box.top + (ItemHeight - metrics.ascent - metrics.descent) / 2 + metrics.ascent;
    if (entry.mark != 0) DrawCheck(port, box.left + 6, baseline, colour);
    DrawRun(port, box.left + MarkColumn, baseline, reinterpret_cast<const uint8_t*>(entry.text.data()),
            int32_t(entry.text.size()));
  }
  port.textFont = savedFont, port.textSize = savedSize, port.textFace = savedFace;
  port.fore = savedFore;
  port.clip = savedClip;
  NoteDrawing();
}

// Lays the menu out with item `anchor`'s top-left at the local point, kept inside the window.
OpenMenu Layout(MenuRef menu, WindowRef window, Point local, int16_t anchor) {
  OpenMenu open;
  open.menu = menu;
  open.window = window;
  OpaqueGrafPort& port = window->port;
  int16_t savedFont = port.textFont, savedSize = port.textSize, savedFace = port.textFace;
  port.textFont = systemFont, port.textSize = 12, port.textFace = normal;
  // The requested width includes the border of one pixel on each side, hence the 2: a request of
  // 100 gives rows at least 98 wide.
  int32_t width = std::max<int32_t>(60, nextMinimumWidth - 2);
  nextMinimumWidth = 0;
  for (const MenuEntry& entry : menu->items)
    width = std::max(width, TextPixelWidth(PortFont(port), reinterpret_cast<const uint8_t*>(entry.text.data()),
                                           int32_t(entry.text.size())) +
                                MarkColumn + 16);
  port.textFont = savedFont, port.textSize = savedSize, port.textFace = savedFace;
  if (anchor < 1 || anchor > int16_t(menu->items.size())) anchor = 1;
  int32_t above = 0, height = 0;
  for (size_t i = 0; i < menu->items.size(); ++i) {
    int16_t itemHeight = menu->items[i].IsSeparator() ? SeparatorHeight : ItemHeight;
    if (int16_t(i + 1) < anchor) above += itemHeight;
    height += itemHeight;
  }
  const Framebuffer& frame = window->frame;
  // Lifts the frame so that the anchor's row, not the frame, starts at the point: for item 3 after
  // two ordinary items and local.v 100, above is 38, top is 61, and the third row starts at 61 + 1
  // + 38 = 100.
  int32_t top = local.v - above - 1, left = local.h - 1;
  // The inner max keeps clamp's upper bound from falling below zero. A menu larger than the window
  // then starts at 0 and runs past the far edge.
  top = std::clamp<int32_t>(top, 0, std::max<int32_t>(0, frame.height - height - 2));
  left = std::clamp<int32_t>(left, 0, std::max<int32_t>(0, frame.width - width - 2));
  open.frame = Rect{int16_t(top), int16_t(left), int16_t(top + height + 2), int16_t(left + width + 2)};
  int32_t v = top + 1;
  for (const MenuEntry& entry : menu->items) {
    int16_t itemHeight = entry.IsSeparator() ? SeparatorHeight : ItemHeight;
    open.items.push_back(Rect{int16_t(v), int16_t(left + 1), int16_t(v + itemHeight), int16_t(left + 1 + width)});
    v += itemHeight;
  }
  return open;
}

Point ToLocal(WindowRef window, Point global) {
  Rect bounds;
  GetWindowBounds(window, &bounds);
  return Point{int16_t(global.v - bounds.top), int16_t(global.h - bounds.left)};
}

// Skips separators and disabled items and does not wrap: in Cut, -, Paste a step down from 1 gives
// 3, and a step with nothing choosable ahead returns from unchanged. From 0, a step down begins at
// item 1.
int16_t NextChoosable(MenuRef menu, int16_t from, int16_t step) {
  int16_t count = int16_t(menu->items.size());
  for (int16_t item = int16_t(from + step); item >= 1 && item <= count; item = int16_t(item + step))
    if (Choosable(menu, item)) return item;
  return from;
}

// Follows the mouse and keys until an item is chosen (its number) or the menu is dismissed (0).
int16_t Track(OpenMenu& open) {
  Point start = LastPressPoint();
  int16_t hot = ItemAt(open, ToLocal(open.window, start));
  DrawMenu(open, hot);
  bool firstRelease = true;
  for (;;) {
    PresentIfChanged();
    EventRecord event;
    // Key-ups are taken too, so that none stays queued and blocks further input.
    if (GetNextEvent(mDownMask | mUpMask | keyDownMask | keyUpMask | autoKeyMask, &event)) {
      if (event.what == keyUp) continue;
      if (event.what == keyDown || event.what == autoKey) {
        uint8_t character = uint8_t(event.message & charCodeMask);
        if (character == kEscapeCharCode) return 0;
        if (character == kReturnCharCode || character == kEnterCharCode) return Choosable(open.menu, hot) ? hot : 0;
        if (character == kUpArrowCharCode || character == kDownArrowCharCode)
          hot = NextChoosable(open.menu, hot, character == kUpArrowCharCode ? -1 : 1);
        DrawMenu(open, hot);
        continue;
      }
      hot = ItemAt(open, ToLocal(open.window, event.where));
      DrawMenu(open, hot);
      if (event.what == mouseDown) {
        firstRelease = false;
        continue;
      }
      // Releasing where the menu was opened, without moving, leaves it open for a second click.
      bool stayOpen = firstRelease && event.where.v == start.v && event.where.h == start.h;
      firstRelease = false;
      if (!stayOpen) return Choosable(open.menu, hot) ? hot : 0;
      continue;
    }
    Point mouse;
    GetMouse(&mouse);
    // GetMouse answers in the current port's coordinates, so the port must be the menu's window
    // here; PopUpMenuSelect sets it before tracking.
    LocalToGlobal(&mouse);
    int16_t under = ItemAt(open, ToLocal(open.window, mouse));
    // The rows fill the inside of the frame, so a point in the frame but on no row lies on the
    // border. The highlight stays there and goes out only when the mouse leaves the frame.
    if (under != hot && (under != 0 || !PtInRect(ToLocal(open.window, mouse), &open.frame))) {
      hot = under;
      DrawMenu(open, hot);
    }
    CurrentPresenter().Idle(1);
  }
}

}  // namespace

void SetNextPopupMinimumWidth(int16_t width) { nextMinimumWidth = width; }

MenuRef OpenPopupMenu() { return openMenu != nullptr ? openMenu->menu : nullptr; }

bool OpenPopupItemPoint(MenuItemIndex item, Point* global) {
  if (openMenu == nullptr || item < 1 || item > openMenu->items.size()) return false;
  const Rect& box = openMenu->items[item - 1];
  Rect bounds;
  GetWindowBounds(openMenu->window, &bounds);
  *global = Point{int16_t((box.top + box.bottom) / 2 + bounds.top), int16_t((box.left + box.right) / 2 + bounds.left)};
  return true;
}

}  // namespace toolbox

int32_t PopUpMenuSelect(MenuRef menu, int16_t top, int16_t left, int16_t popUpItem) {
  GrafPtr port = nullptr;
  GetPort(&port);
  WindowRef window = GetWindowFromPort(port);
  if (window == nullptr) window = FrontWindow();
  // A popup asked for while another is being tracked is refused with 0, since openMenu can hold
  // only one.
  if (menu == nullptr || window == nullptr || menu->items.empty() || toolbox::openMenu != nullptr) {
    toolbox::nextMinimumWidth = 0;
    return 0;
  }
  GrafPtr saved = port;
  SetPortWindowPort(window);
  toolbox::OpenMenu open = toolbox::Layout(menu, window, toolbox::ToLocal(window, Point{top, left}), popUpItem);
  toolbox::Framebuffer& frame = window->frame;
  std::vector<uint32_t> under;
  // Saved before the first drawing, row by row; the restoring loops below must walk in the same
  // order for index to match. Points outside the framebuffer are stored as 0 and skipped later,
  // which keeps the counts equal.
  for (int32_t v = open.frame.top; v < open.frame.bottom; ++v)
    for (int32_t h = open.frame.left; h < open.frame.right; ++h)
      under.push_back(frame.Contains(h, v) ? frame.At(h, v) : 0);
  // The menu's texts go with its pixels.
  std::vector<toolbox::DrawnText> textsUnder = window->drawnTexts;
  toolbox::openMenu = &open;
  int16_t chosen = toolbox::Track(open);
  toolbox::openMenu = nullptr;
  window->drawnTexts = std::move(textsUnder);
  size_t index = 0;
  for (int32_t v = open.frame.top; v < open.frame.bottom; ++v)
    for (int32_t h = open.frame.left; h < open.frame.right; ++h, ++index)
      if (frame.Contains(h, v)) frame.At(h, v) = under[index];
  toolbox::NoteDrawing();
  SetPort(saved);
  // The menu ID goes in the high word and the item number in the low one: ID 5 and item 2 give
  // 0x00050002. The result is 0 when nothing was chosen.
  return chosen == 0 ? 0 : int32_t((uint32_t(uint16_t(menu->id)) << 16) | uint16_t(chosen));
}
