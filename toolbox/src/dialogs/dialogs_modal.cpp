// Modal dialog handling: events offered to the filter first, then updates drawn,
// clicks tracked in items and keys given to the focused field; the standard filter.
#include "toolbox/events.h"
#include "toolbox/presenter.h"
#include "toolbox/quickdraw.h"
#include "toolbox/src/dialogs/dialogs_record.h"
#include "toolbox/src/system/platform_links.h"
#include "toolbox/windows.h"

namespace toolbox {
namespace {

// Subtracts the window's top left corner: with the window at top 100, left 50, the global point v
// 130, h 70 becomes v 30, h 20, the coordinates item boxes are kept in.
Point LocalIn(DialogRef dialog, Point global) {
  Rect bounds;
  GetWindowBounds(dialog->window, &bounds);
  return Point{int16_t(global.v - bounds.top), int16_t(global.h - bounds.left)};
}

// Where the mouse is now, local to the dialog; the release point when the button was let go.
Point MouseNow(DialogRef dialog) {
  // EventAvail looks at the waiting mouse-up without removing it. Its recorded point decides where
  // a drag ended, even if the mouse has moved on since the release.
  EventRecord up;
  if (!Button() && EventAvail(mUpMask, &up)) return LocalIn(dialog, up.where);
  GrafPtr previous = nullptr;
  GetPort(&previous);
  // GetMouse answers in the coordinates of the current port, so the dialog's port is set for the
  // call and the caller's port put back afterwards.
  SetPortDialogPort(dialog);
  Point mouse;
  GetMouse(&mouse);
  SetPort(previous);
  return mouse;
}

// Shows the button pressed while the mouse is over it; true when released over it.
bool TrackButton(DialogItem& item) {
  // Starts true because tracking begins with a press on the item. After that the button is redrawn
  // only when the mouse crosses its edge, not on each pass.
  bool inside = true;
  DrawButtonState(item, true);
  while (StillDown()) {
    bool now = PtInRect(MouseNow(item.dialog), &item.box);
    if (now != inside) DrawButtonState(item, inside = now);
    PresentIfChanged();
    CurrentPresenter().Idle(1);
  }
  // Tests once more after the loop, since the button may have been released at a point the last
  // pass did not see. The normal look comes back whatever the result.
  inside = PtInRect(MouseNow(item.dialog), &item.box);
  DrawButtonState(item, false);
  return inside;
}

void TrackText(DialogItem& item, Point local, bool extend, uint32_t when) {
  // The click goes first: it sets the focus, the anchor and the click count that EditDrag extends
  // from.
  EditClick(item, local, extend, when);
  while (StillDown()) {
    EditDrag(item, MouseNow(item.dialog));
    PresentIfChanged();
    CurrentPresenter().Idle(1);
  }
  // A last drag takes the selection to the release point when the button went up between two
  // passes.
  EditDrag(item, MouseNow(item.dialog));
}

// Opens the popup's menu with the current choice over the control; true when an item was chosen.
bool TrackPopup(DialogItem& item) {
  // True means a choice was made, even if it is the current one again. Without a menu, or when the
  // menu closes with nothing chosen, the control keeps its value and shown text.
  OpaqueControl& control = *item.control;
  if (control.menu == nullptr) return false;
  for (MenuItemIndex i = 1; i <= CountMenuItems(control.menu); ++i) CheckMenuItem(control.menu, i, i == control.value);
  DrawButtonState(item, true);
  Rect bounds;
  GetWindowBounds(item.dialog->window, &bounds);
  int16_t top = int16_t(item.box.top + bounds.top), left = int16_t(item.box.left + control.titleWidth + bounds.left);
  // The menu is made at least as wide as the box without its title. With the box from 20 to 220, a
  // title of 80 and the window at 100, left is 200 and the width 220 - 200 + 100 = 120.
  SetNextPopupMinimumWidth(int16_t(item.box.right - left + bounds.left));
  // The menu is in the menu list only while it is popped up; the DeleteMenu below pairs with this.
  InsertMenu(control.menu, hierMenu);
  int32_t result = PopUpMenuSelect(control.menu, top, left, control.value);
  DeleteMenu(GetMenuID(control.menu));
  DrawButtonState(item, false);
  // The low word of the result is the item number, 0 when nothing was chosen.
  int16_t chosen = int16_t(result & 0xFFFF);
  if (chosen == 0) return false;
  // A text set from outside gives way to the title of the chosen item.
  control.hasShownText = false;
  control.value = chosen;
  DrawItem(item);
  return true;
}

// The first match in item order wins where boxes overlap. Hidden and disabled items are passed
// over, so a click on one can reach a later item beneath it. Editable items also take clicks up to
// 3 pixels outside their box.
DialogItem* ItemAtPoint(DialogRef dialog, Point local) {
  for (auto& item : dialog->items) {
    Rect area = item->box;
    if (item->kind == ItemKind::EditText) InsetRect(&area, -3, -3);
    if (item->visible && item->enabled && PtInRect(local, &area)) return item.get();
  }
  return nullptr;
}

// Buttons, check boxes and radio buttons count as hit only if released inside, popups only if
// something was chosen. Editable text counts once tracking ends, and the remaining kinds at the
// press itself. itemHit is written only when the result is true.
bool HandleClick(DialogRef dialog, const EventRecord& event, DialogItemIndex* itemHit) {
  DialogItem* item = ItemAtPoint(dialog, LocalIn(dialog, event.where));
  if (item == nullptr || !item->enabled) return false;
  if (item->control != nullptr && item->control->hilite == kControlInactivePart) return false;
  bool hit = true;
  switch (item->kind) {
    case ItemKind::Button:
    case ItemKind::CheckBox:
    case ItemKind::Radio:
      hit = TrackButton(*item);
      break;
    case ItemKind::Popup:
      hit = TrackPopup(*item);
      break;
    case ItemKind::EditText:
      TrackText(*item, LocalIn(dialog, event.where), (event.modifiers & shiftKey) != 0, event.when);
      break;
    default:
      break;
  }
  if (hit) *itemHit = item->number;
  return hit;
}

// BeginUpdate empties the window's update region, so the pair runs for windows that are not
// dialogs too; otherwise their update events would keep coming back.
void DrawUpdate(WindowRef window) {
  BeginUpdate(window);
  if (DialogRef dialog = GetDialogFromWindow(window)) DrawDialogUpdate(dialog);
  EndUpdate(window);
}

}  // namespace

// Only sets a flag. ModalDialog tests it after each WaitNextEvent, which sleeps one tick at most,
// and clears it when it answers.
void RequestModalCancel(DialogRef dialog) {
  if (dialog != nullptr) dialog->cancelRequested = true;
}

// Each state is presented explicitly; without the first call the pressed look would not reach the
// screen before the wait of 8 ticks, about an eighth of a second.
void FlashDialogButton(DialogRef dialog, DialogItemIndex number) {
  DialogItem* item = ItemOf(dialog, number);
  if (item == nullptr || !item->visible || item->control == nullptr) return;
  DrawButtonState(*item, true);
  PresentIfChanged();
  links::DelayTicks(8);
  DrawButtonState(*item, false);
  PresentIfChanged();
}

}  // namespace toolbox

using toolbox::DialogItem;
using toolbox::ItemKind;

// An update belongs to the window in its message, a press to the window under the mouse, and
// everything else to the front window.
Boolean IsDialogEvent(const EventRecord* event) {
  if (event->what == updateEvt)
    return GetDialogFromWindow(reinterpret_cast<WindowRef>(uintptr_t(event->message))) != nullptr;
  if (event->what == mouseDown) return GetDialogFromWindow(toolbox::FindWindowAt(event->where)) != nullptr;
  return GetDialogFromWindow(FrontWindow()) != nullptr;
}

// *dialog is set as soon as a target is found, even if the result is then false; *itemHit is
// meaningful only when it is true.
Boolean DialogSelect(const EventRecord* event, DialogRef* dialog, DialogItemIndex* itemHit) {
  switch (event->what) {
    case updateEvt:
      toolbox::DrawUpdate(reinterpret_cast<WindowRef>(uintptr_t(event->message)));
      return false;
    case mouseDown: {
      DialogRef target = GetDialogFromWindow(toolbox::FindWindowAt(event->where));
      if (target == nullptr) return false;
      *dialog = target;
      return toolbox::HandleClick(target, *event, itemHit);
    }
    case keyDown:
    case autoKey: {
      DialogRef target = GetDialogFromWindow(FrontWindow());
      if (target == nullptr) return false;
      *dialog = target;
      uint8_t character = uint8_t(event->message & charCodeMask);
      // The focus is read after the key is handled, so Tab reports the field it moved to. Keys the
      // field declines, such as Return or Escape, give false.
      if (!toolbox::EditKey(target, character, event->modifiers)) return false;
      *itemHit = target->focus;
      return target->focus != 0;
    }
    default:
      return false;
  }
}

void ModalDialog(ModalFilterUPP filter, DialogItemIndex* itemHit) {
  // The dialog is looked up once and stays the modal one for the whole call, even if another
  // window comes to the front.
  DialogRef dialog = GetDialogFromWindow(FrontWindow());
  if (dialog == nullptr) {
    *itemHit = 0;
    return;
  }
  for (;;) {
    EventRecord event;
    // The result is ignored, so null events also reach the filter, which lets it do periodic work.
    WaitNextEvent(everyEvent, &event, 1, nullptr);
    if (dialog->cancelRequested) {
      dialog->cancelRequested = false;
      *itemHit = dialog->lastHit = toolbox::CancelItem;
      return;
    }
    if (filter != nullptr && InvokeModalFilterUPP(dialog, &event, itemHit, filter)) {
      // A filter may end the call with item 0, which leaves lastHit as it was.
      if (*itemHit != 0) dialog->lastHit = *itemHit;
      return;
    }
    if (event.what == updateEvt) {
      toolbox::DrawUpdate(reinterpret_cast<WindowRef>(uintptr_t(event.message)));
      continue;
    }
    DialogRef target = dialog;
    DialogItemIndex hit = 0;
    // Clicks outside the dialog go nowhere while it is modal.
    if (event.what == mouseDown && GetDialogFromWindow(toolbox::FindWindowAt(event.where)) != dialog) continue;
    // Keys go to the front window's dialog, which may be another one by now; a hit there does not
    // end this call.
    if (DialogSelect(&event, &target, &hit) && target == dialog) {
      *itemHit = dialog->lastHit = hit;
      return;
    }
  }
}

ModalFilterUPP NewModalFilterUPP(ModalFilterProcPtr proc) { return proc; }

void DisposeModalFilterUPP(ModalFilterUPP) {}

// A null filter counts as one that did not handle the event.
Boolean InvokeModalFilterUPP(DialogRef dialog, EventRecord* event, DialogItemIndex* itemHit, ModalFilterUPP filter) {
  return filter != nullptr && filter(dialog, event, itemHit);
}

UserItemUPP NewUserItemUPP(UserItemProcPtr proc) { return proc; }

void DisposeUserItemUPP(UserItemUPP) {}

void InvokeUserItemUPP(DialogRef dialog, DialogItemIndex item, UserItemUPP proc) {
  if (proc != nullptr) proc(dialog, item);
}

namespace {

bool UsableButton(DialogRef dialog, DialogItemIndex number) {
  DialogItem* item = toolbox::ItemOf(dialog, number);
  return item != nullptr && item->kind == ItemKind::Button && item->visible && item->enabled &&
         item->control->hilite != kControlInactivePart;
}

}  // namespace

// Return and Enter press item 1, Escape and Command-period item 2. If that item is not a usable
// button, the event is left to normal handling and itemHit stays untouched.
Boolean StdFilterProc(DialogRef dialog, EventRecord* event, DialogItemIndex* itemHit) {
  if (event->what != keyDown && event->what != autoKey) return false;
  uint8_t character = uint8_t(event->message & charCodeMask);
  DialogItemIndex item = 0;
  if (character == kReturnCharCode || character == kEnterCharCode) item = 1;
  if (character == kEscapeCharCode || (character == '.' && (event->modifiers & cmdKey) != 0)) item = 2;
  if (item == 0 || !UsableButton(dialog, item)) return false;
  toolbox::FlashDialogButton(dialog, item);
  *itemHit = item;
  return true;
}

OSErr GetStdFilterProc(ModalFilterUPP* filter) {
  *filter = StdFilterProc;
  return noErr;
}
