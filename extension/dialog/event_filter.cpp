// The settings dialog's event filter.
#include "extension/dialog/event_filter.h"

#include "extension/dialog/auto_range.h"
#include "extension/dialog/channel_editing.h"
#include "extension/dialog/channel_list.h"
#include "extension/dialog/dialog_block.h"
#include "extension/dialog/dialog_items.h"
#include "extension/dialog/dialog_window.h"
#include "extension/dialog/preview_graph.h"
#include "extension/dialog/theme_drawing.h"
#include "extension/settings/channel_info.h"
#include "extension/support/host_link.h"
#include "toolbox/clock.h"
#include "toolbox/dialogs.h"
#include "toolbox/menus.h"
#include "toolbox/quickdraw.h"
#include "toolbox/system.h"

namespace {

using namespace dialog_items;

constexpr int16_t StandardFilterValue = 201;  // GetHostValue: the host's standard dialog filter
constexpr int16_t SpanCursorShape = 11;
constexpr int16_t ArrowCursorShape = 0;
constexpr int16_t GraphMenuItemPart = 2;  // GraphClick: the last item of menu 214 was chosen
constexpr int32_t CommandKeyBit = 256;

constexpr int8_t UpArrowCode = 30;
constexpr int8_t DownArrowCode = 31;
constexpr int8_t FirstChannelKey = '1';  // '1' to '@': channels 1 to 16
constexpr int8_t LastChannelKey = '@';

Point GlobalPoint(DialogRef dialog, Point where) { return ConvertInDialogPort(dialog, where, LocalToGlobal); }

void RedrawPreviewAndList(DialogRef dialog, InstanceHandle h) {
  (*h)->redrawSkips = 0;
  DrawPreview(dialog, Preview);
  DrawChannelList(dialog, ChannelList);
}

// Null and mouse-up events: the cursor, and the periodic check of the edits.
bool Idle(DialogRef dialog, const EventRecord& event, InstanceHandle h) {
  const Point p = DialogLocalPoint(dialog, event.where);
  bool consumed = false;
  int16_t shape = 0;
  if ((*h)->graph != nullptr && (shape = host::GraphHitTest(p, (*h)->graph)) != 0) {
    host::SetCursorShape(shape);
    consumed = true;
  } else if (PtInRect(p, &(*h)->spanPopupRect)) {
    host::SetCursorShape(SpanCursorShape);
    consumed = true;
  }

  if (TickCount() > (*h)->checkDeadline) {
    (*h)->checkDeadline = TickCount() + QuietCheckTicks;
    if (WorkingChannelChanged(dialog, h) && ReadChannelItems(dialog, 1, 0, h)) {
      UpdateGraphChannelInfo(h);
      (*h)->redrawSkips = 0;
      DrawPreview(dialog, Preview);
      const int16_t selected = (*h)->selectedChannel;
      DrawRowFocus(dialog, selected, 1);
      RedrawChannelRow(dialog, selected, h);
      DrawRowFocus(dialog, selected, 0);
    }
  }
  return consumed;
}

// The preview's time span, chosen from menu 213 under the span arrow.
bool SpanPopup(DialogRef dialog, InstanceHandle h) {
  MenuRef menu = (*h)->spanMenu;
  SettingsHeader header = DialogBlockHeader(h);
  const int16_t current = header.previewSpanItem;
  const uint16_t count = CountMenuItems(menu);
  for (uint16_t i = 1; i <= count; ++i) CheckMenuItem(menu, i, i == current);
  InsertMenu(menu, hierMenu);

  const Rect arrow = (*h)->spanPopupRect;
  const Point position = GlobalPoint(dialog, Point{arrow.bottom, arrow.left});
  host::SetCursorShape(ArrowCursorShape);
  host::DrawThemeArrow(PopupArrowKind, ArrowPressed, arrow.left, arrow.top, 0);
  const int32_t result = PopUpMenuSelect(menu, position.v, int16_t(position.h + 2), int16_t(current + 1));
  DeleteMenu(GetMenuID(menu));
  host::AfterPopupMenu();
  host::DrawThemeArrow(PopupArrowKind, ArrowNormal, arrow.left, arrow.top, 0);

  const int16_t menuId = int16_t(result >> 16);
  const int16_t item = int16_t(result & 0xFFFF);
  if (menuId == 0 || item == 0 || item == current) return false;  // item 26 redraws the preview
  header = DialogBlockHeader(h);
  header.previewSpanItem = item;
  SetDialogBlockHeader(h, header);
  (*h)->timePerPoint = SpanTimePerPoint(menu, item, (*h)->previewPoints);
  ReadChannelItems(dialog, 1, 0, h);
  RedrawPreviewAndList(dialog, h);  // the thumbnails span the same time
  return true;
}

bool Click(DialogRef dialog, const EventRecord& event, InstanceHandle h) {
  const Point p = DialogLocalPoint(dialog, event.where);
  int16_t part = 0;
  if ((*h)->graph != nullptr && (part = host::GraphClick((*h)->graph, &event)) != 0) {
    if (part == GraphMenuItemPart) {
      SettingsHeader header = DialogBlockHeader(h);
      header.showSampled = !header.showSampled;
      SetDialogBlockHeader(h, header);
      if (MenuRef menu = (*h)->graphMenu) CheckMenuItem(menu, CountMenuItems(menu), header.showSampled != 0);
      RedrawPreviewAndList(dialog, h);
      return true;
    }
    if (YMappingChanged((*h)->graph, (*h)->yOrigin, (*h)->yScale)) {
      (*h)->redrawSkips = 0;
      DrawPreview(dialog, Preview);
      return true;
    }
    return false;
  }
  if (PtInRect(p, &(*h)->spanPopupRect) && (*h)->spanMenu != nullptr) return SpanPopup(dialog, h);
  return false;
}

bool Keys(DialogRef dialog, const EventRecord& event, InstanceHandle h) {
  if (BitAnd(event.modifiers, CommandKeyBit) == 0) return false;
  const int8_t ch = int8_t(event.message & charCodeMask);
  const int16_t selected = (*h)->selectedChannel;
  if (ch == UpArrowCode) {
    if (selected > 1) SelectChannel(dialog, int16_t(selected - 1), 1, h);
    return true;
  }
  if (ch == DownArrowCode) {
    if (selected < (*h)->channelCount) SelectChannel(dialog, int16_t(selected + 1), 1, h);
    return true;
  }
  if (ch >= FirstChannelKey && ch <= LastChannelKey) {
    // A channel the host does not offer has no row and no popup entry, and its
    // edits would never be stored: the key is taken and does nothing.
    const int16_t n = int16_t(ch - '0');
    if (n <= ActiveChannelCount(**h)) SelectChannel(dialog, n, 1, h);
    return true;
  }
  if (ch == 'A' || ch == 'a') {
    host::FlashDialogButton(dialog, AutoRangeButton);
    AutoRange(dialog, h);
    return true;
  }
  if (ch == 'U' || ch == 'u') {
    host::FlashDialogButton(dialog, Apply);
    ApplyChannelEdits(dialog, 1, h);
    return true;
  }
  return false;
}

}  // namespace

Point ConvertInDialogPort(DialogRef dialog, Point where, void (*convert)(Point*)) {
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPortDialogPort(dialog);
  convert(&where);
  SetPort(saved);
  return where;
}

Point DialogLocalPoint(DialogRef dialog, Point global) { return ConvertInDialogPort(dialog, global, GlobalToLocal); }

Boolean CallStandardFilter(DialogRef dialog, EventRecord* event, int16_t* itemHit) {
  auto filter = reinterpret_cast<ModalFilterUPP>(intptr_t(host::GetHostValue(StandardFilterValue)));
  return InvokeModalFilterUPP(dialog, event, itemHit, filter);
}

Boolean DialogEventFilter(DialogRef dialog, EventRecord* event, int16_t* itemHit) {
  InstanceHandle h = DialogInstance(dialog);
  (*h)->lastEvent = *event;
  if (event->what != nullEvent) (*h)->checkDeadline = TickCount() + QuietCheckTicks;
  // The skips set after a choice in popup 5, 14 or 16 are meant for the draws of
  // the popup's own update. This platform's popups restore their pixels and post
  // no update, so whatever event comes next finds them pending: they are dropped
  // here, before that event can draw, so that no later draw of the list or the
  // preview is swallowed.
  (*h)->redrawSkips = 0;

  bool consumed = false;
  switch (event->what) {
    case nullEvent:
    case mouseUp:
      consumed = Idle(dialog, *event, h);
      break;
    case mouseDown:
      consumed = Click(dialog, *event, h);
      break;
    case keyDown:
    case autoKey:
      consumed = Keys(dialog, *event, h);
      break;
    default:
      break;
  }
  if (consumed) return 1;
  return CallStandardFilter(dialog, event, itemHit);
}
