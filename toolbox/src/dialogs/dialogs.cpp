// Dialogs: building them from 'DLOG' and 'DITL' resources, their windows, and
// the item accessors (kinds, rectangles, texts, visibility).
#include <algorithm>

#include "toolbox/event_script.h"
#include "toolbox/pascal_text.h"
#include "toolbox/quickdraw.h"
#include "toolbox/resource_layouts.h"
#include "toolbox/src/dialogs/dialogs_record.h"
#include "toolbox/src/events/script_input.h"
#include "toolbox/src/quickdraw/quickdraw_port.h"
#include "toolbox/src/resources/resource_reader.h"
#include "toolbox/src/system/platform_links.h"
#include "toolbox/windows.h"

namespace toolbox {
namespace {

// Builds dialogs from resource bytes and gives access to their items. The resource calls fetch the
// bytes, the header is parsed, and each list entry becomes an item owned by the dialog and
// numbered from 1. Later calls find an item by that number, or by a handle that points to a tag
// leading back to the item. Changes of text or state are drawn at once, while moving, hiding and
// showing invalidate the item's area and leave the painting to a window update.
ItemKind KindFromByte(uint8_t kind, bool* known) {
  *known = true;
  switch (kind) {
    case 0:
      return ItemKind::User;
    case 4:
      return ItemKind::Button;
    case 5:
      return ItemKind::CheckBox;
    case 6:
      return ItemKind::Radio;
    case 7:
      return ItemKind::Popup;
    case 8:
      return ItemKind::StaticText;
    case 16:
      return ItemKind::EditText;
    default:
      *known = false;
      return ItemKind::User;
  }
}

// Appends the items to the dialog and returns false on an undecodable list, an unknown kind or
// short popup data. Items added before the failure stay in the dialog, and the caller has to
// release their menus.
bool ReadItems(DialogRef dialog, const uint8_t* ditl, int32_t size) {
  std::vector<ItemListEntry> entries;
  if (!DecodeItemList(ditl, size, entries)) return false;
  int16_t number = 0;
  for (ItemListEntry& entry : entries) {
    auto item = std::make_unique<DialogItem>();
    // The tag points back to the item. Items are allocated one by one, so this address stays valid
    // when the vector grows.
    item->tag.item = item.get();
    item->dialog = dialog;
    item->number = ++number;
    item->box = entry.bounds;
    const std::string& data = entry.data;
    bool known = false;
    item->kind = KindFromByte(entry.kind, &known);
    if (!known) return false;
    item->enabled = !entry.disabled;
    if (IsControlKind(item->kind)) {
      item->control = std::make_unique<OpaqueControl>();
      item->control->tag.item = item.get();
      if (item->kind == ItemKind::Popup) {
        // Checked before the menu is fetched, so a rejected popup leaves no menu behind.
        if (data.size() < 4) return false;
        // Popup data starts with two big-endian 16-bit numbers, the menu ID and the title width.
        // Bytes 00 80 00 3C give menu 128 and a width of 60.
        int16_t menuID = int16_t((uint8_t(data[0]) << 8) | uint8_t(data[1]));
        item->control->titleWidth = int16_t((uint8_t(data[2]) << 8) | uint8_t(data[3]));
        item->control->menu = GetMenu(menuID);
        // The dialog disposes of this menu unless another one is put in its place first.
        item->control->ownsMenu = true;
        int16_t items = int16_t(CountMenuItems(item->control->menu));
        item->control->minimum = 1;
        // A popup's value is a menu item number counted from 1. An empty menu still gets the range
        // 1 to 1, so the minimum never exceeds the maximum.
        item->control->maximum = std::max<int16_t>(1, items);
        item->control->value = 1;
      } else {
        item->control->title = data;
      }
    } else if (item->kind == ItemKind::StaticText || item->kind == ItemKind::EditText) {
      item->text = data.substr(0, MaxEditLength);
    }
    dialog->items.push_back(std::move(item));
  }
  return true;
}

}  // namespace

// ReadItems creates a control for exactly these kinds, and the button and popup drawing
// dereferences it without a test. A new control kind has to be added here as well.
bool IsControlKind(ItemKind kind) {
  return kind == ItemKind::Button || kind == ItemKind::CheckBox || kind == ItemKind::Radio || kind == ItemKind::Popup;
}

// Number 1 is items[0]. A null dialog, a number below 1 or one past the end gives null, which the
// accessors rely on as their range check.
DialogItem* ItemOf(DialogRef dialog, DialogItemIndex item) {
  if (dialog == nullptr || item < 1 || size_t(item) > dialog->items.size()) return nullptr;
  return dialog->items[size_t(item) - 1].get();
}

// Reads the tag through the handle, so a non-null handle must point to readable memory. A value
// that lacks the expected magic number gives null.
DialogItem* ItemOfHandle(Handle handle) {
  auto* tag = reinterpret_cast<ItemTag*>(handle);
  if (tag == nullptr || tag->magic != ItemTag{}.magic) return nullptr;
  return tag->item;
}

// Reads the header fields in their stored order and checks for failure once, after the last read.
// The caller owns the returned dialog and ends it with DisposeDialog; null means nothing was kept.
DialogRef NewDialogFromResources(const uint8_t* dlog, int32_t dlogSize, const uint8_t* ditl, int32_t ditlSize) {
  ResourceReader reader(dlog, dlogSize);
  Rect bounds = reader.ReadRect();
  int16_t procID = reader.S16();
  bool visible = reader.U8() != 0;
  // These three bytes are unused but must be read to reach refCon at offset 14.
  reader.U8(), reader.U8(), reader.U8();
  int32_t refCon = int32_t(reader.U32());
  reader.S16();  // itemListID, resolved by the caller
  uint8_t titleLength = reader.U8();
  std::string title = reader.Bytes(titleLength);
  if (reader.Failed() || EmptyRect(&bounds)) return nullptr;
  auto* dialog = new OpaqueDialog;
  // Items are read before the window exists, so a failure has just the owned menus and the record
  // to release.
  if (!ReadItems(dialog, ditl, ditlSize)) {
    for (auto& item : dialog->items)
      if (item->control != nullptr && item->control->ownsMenu) DisposeMenu(item->control->menu);
    delete dialog;
    return nullptr;
  }
  Str255 pascalTitle;
  ToPascal(title, pascalTitle);
  // The window is created invisible, so that it is linked to its dialog and the focus is settled
  // before it can appear.
  dialog->window =
      NewCWindow(nullptr, &bounds, pascalTitle, false, procID, reinterpret_cast<WindowRef>(-1), false, refCon);
  dialog->window->dialog = dialog;
  // The first visible edit text gets the focus with its whole text selected: five characters give
  // the selection 0 to 5. Once focus is nonzero, the later fields are passed over.
  for (auto& item : dialog->items)
    if (item->kind == ItemKind::EditText && item->visible && dialog->focus == 0) {
      dialog->focus = item->number;
      item->selectionStart = 0;
      item->selectionEnd = int16_t(item->text.size());
    }
  if (visible) ShowWindow(dialog->window);
  return dialog;
}

}  // namespace toolbox

using toolbox::DialogItem;
using toolbox::ItemKind;
using toolbox::ItemOf;

// Ignores the storage and window order arguments. A missing resource, a short header or bad items
// give null.
DialogRef GetNewDialog(int16_t dialogID, void*, WindowRef behind) {
  std::vector<uint8_t> dlog, ditl;
  if (!toolbox::links::ResourceBytes(FourCharCode("DLOG"), dialogID, dlog) || dlog.size() < 20) return nullptr;
  // The item list ID follows 8 bytes of bounds, 2 of procID, 1 for visible, 3 skipped and 4 of
  // refCon, which makes offset 18. The size test above covers both of its bytes.
  int16_t itemListID = int16_t((dlog[18] << 8) | dlog[19]);
  if (!toolbox::links::ResourceBytes(FourCharCode("DITL"), itemListID, ditl)) return nullptr;
  DialogRef dialog =
      toolbox::NewDialogFromResources(dlog.data(), int32_t(dlog.size()), ditl.data(), int32_t(ditl.size()));
  (void)behind;
  return dialog;
}

// The script hears of the closing first, while the dialog and its last hit can still be read.
// Owned menus go before the record, because the items that point to them are deleted with it.
void DisposeDialog(DialogRef dialog) {
  if (dialog == nullptr) return;
  if (toolbox::EventScript* script = toolbox::AttachedScript()) script->DialogClosed(dialog, dialog->lastHit);
  for (auto& item : dialog->items)
    if (item->control != nullptr && item->control->ownsMenu) DisposeMenu(item->control->menu);
  DisposeWindow(dialog->window);
  delete dialog;
}

WindowRef GetDialogWindow(DialogRef dialog) { return dialog != nullptr ? dialog->window : nullptr; }

DialogRef GetDialogFromWindow(WindowRef window) { return window != nullptr ? window->dialog : nullptr; }

CGrafPtr GetDialogPort(DialogRef dialog) { return GetWindowPort(GetDialogWindow(dialog)); }

void SetPortDialogPort(DialogRef dialog) { SetPort(GetDialogPort(dialog)); }

int16_t CountDITL(DialogRef dialog) { return dialog != nullptr ? int16_t(dialog->items.size()) : 0; }

namespace {

// Popups are reported as resource controls, and a disabled item carries the itemDisable bit on top
// of its kind.
DialogItemType TypeOf(const DialogItem& item) {
  DialogItemType type = 0;
  switch (item.kind) {
    case ItemKind::User:
      type = userItem;
      break;
    case ItemKind::Button:
      type = kButtonDialogItem;
      break;
    case ItemKind::CheckBox:
      type = kCheckBoxDialogItem;
      break;
    case ItemKind::Radio:
      type = kRadioButtonDialogItem;
      break;
    case ItemKind::Popup:
      type = kResourceControlDialogItem;
      break;
    case ItemKind::StaticText:
      type = statText;
      break;
    case ItemKind::EditText:
      type = editText;
      break;
  }
  return item.enabled ? type : DialogItemType(type | itemDisable);
}

// Uses the drawn area, not the box, so that an edit text's frame and focus ring are repainted as
// well.
void Invalidate(DialogItem& item) {
  Rect area = ItemArea(item);
  InvalWindowRect(item.dialog->window, &area);
}

}  // namespace

// Each output pointer may be null. A missing item gives kind 0, a null handle and an empty
// rectangle.
void GetDialogItem(DialogRef dialog, DialogItemIndex number, DialogItemType* kind, Handle* itemHandle, Rect* box) {
  DialogItem* item = ItemOf(dialog, number);
  if (item == nullptr) {
    if (kind != nullptr) *kind = 0;
    if (itemHandle != nullptr) *itemHandle = nullptr;
    if (box != nullptr) *box = Rect{0, 0, 0, 0};
    return;
  }
  if (kind != nullptr) *kind = TypeOf(*item);
  // The handle is the drawing procedure for a user item, the control's address for a control, and
  // the tag's address for a text. The last two can go to ItemOfHandle, which needs the tag to be
  // the control's first member; a procedure must not be passed there.
  if (itemHandle != nullptr) {
    if (item->kind == ItemKind::User)
      *itemHandle = reinterpret_cast<Handle>(item->proc);
    else if (item->control != nullptr)
      *itemHandle = reinterpret_cast<Handle>(item->control.get());
    else
      *itemHandle = reinterpret_cast<Handle>(&item->tag);
  }
  if (box != nullptr) *box = item->box;
}

// The item keeps its kind: of the kind argument just the disable bit counts. The handle is used
// for user items alone, where null removes the procedure.
void SetDialogItem(DialogRef dialog, DialogItemIndex number, DialogItemType kind, Handle itemHandle, const Rect* box) {
  DialogItem* item = ItemOf(dialog, number);
  if (item == nullptr) return;
  item->enabled = (kind & itemDisable) == 0;
  if (item->kind == ItemKind::User) item->proc = reinterpret_cast<UserItemUPP>(itemHandle);
  if (box != nullptr && (box->top != item->box.top || box->left != item->box.left || box->bottom != item->box.bottom ||
                         box->right != item->box.right)) {
    // Invalidated before and after the move, so that the old place is cleared and the new one
    // drawn.
    Invalidate(*item);
    item->box = *box;
    Invalidate(*item);
  }
}

OSErr GetDialogItemAsControl(DialogRef dialog, DialogItemIndex number, ControlRef* control) {
  DialogItem* item = ItemOf(dialog, number);
  *control = item != nullptr ? item->control.get() : nullptr;
  return *control != nullptr ? noErr : -30599;  // the platform's "no such control"
}

void GetDialogItemText(Handle itemHandle, Str255 text) {
  // Emptied first, so an unknown handle yields an empty string.
  text[0] = 0;
  DialogItem* item = toolbox::ItemOfHandle(itemHandle);
  if (item == nullptr) return;
  if (item->kind == ItemKind::Popup) {
    // A text set explicitly wins over the text of the chosen menu item.
    if (item->control->hasShownText)
      ToPascal(item->control->shownText, text);
    else
      GetMenuItemText(item->control->menu, MenuItemIndex(item->control->value), text);
    return;
  }
  ToPascal(item->control != nullptr ? item->control->title : item->text, text);
}

void SetDialogItemText(Handle itemHandle, ConstStr255Param text) {
  DialogItem* item = toolbox::ItemOfHandle(itemHandle);
  if (item == nullptr) return;
  std::string value = FromPascal(text);
  // For a popup this changes what is shown, while its value and menu stay as they are.
  if (item->kind == ItemKind::Popup) {
    item->control->hasShownText = true;
    item->control->shownText = value;
  } else if (item->control != nullptr) {
    item->control->title = value;
  } else {
    item->text = value;
    // The caret goes behind the new text, as the former selection may lie beyond its end: five
    // characters give 5 to 5.
    item->selectionStart = item->selectionEnd = int16_t(value.size());
    toolbox::ForgetUndo(*item);
  }
  toolbox::DrawItem(*item);
}

void SelectDialogItemText(DialogRef dialog, DialogItemIndex number, int16_t start, int16_t end) {
  DialogItem* item = ItemOf(dialog, number);
  if (item == nullptr || item->kind != ItemKind::EditText) return;
  int16_t length = int16_t(item->text.size());
  // Offsets are pinned to the text and then put in order. With five characters, 0 and 32767 select
  // 0 to 5, and 4 and 2 select 2 to 4.
  start = std::clamp<int16_t>(start, 0, length);
  end = std::clamp<int16_t>(end, 0, length);
  if (end < start) std::swap(start, end);
  item->selectionStart = start, item->selectionEnd = end;
  dialog->selectionAnchor = start;
  toolbox::SetFocus(dialog, number);
  toolbox::DrawItem(*item);
}

void HideDialogItem(DialogRef dialog, DialogItemIndex number) {
  DialogItem* item = ItemOf(dialog, number);
  if (item == nullptr || !item->visible) return;
  // Cleared before the search below, so that the hidden item cannot get the focus back.
  item->visible = false;
  if (dialog->focus == number) {
    // Stays 0 when no other visible edit text is left.
    dialog->focus = 0;
    for (auto& other : dialog->items)
      if (other->kind == ItemKind::EditText && other->visible) {
        toolbox::SetFocus(dialog, other->number);
        break;
      }
  }
  Invalidate(*item);
}

void ShowDialogItem(DialogRef dialog, DialogItemIndex number) {
  DialogItem* item = ItemOf(dialog, number);
  if (item == nullptr || item->visible) return;
  item->visible = true;
  // A shown edit text takes the focus only when no item has it.
  if (item->kind == ItemKind::EditText && dialog->focus == 0) toolbox::SetFocus(dialog, number);
  Invalidate(*item);
}

DialogItemIndex GetDialogKeyboardFocusItem(DialogRef dialog) { return dialog != nullptr ? dialog->focus : 0; }

namespace toolbox {

void GetItemText(DialogRef dialog, DialogItemIndex number, Str255 text) {
  Handle handle = nullptr;
  GetDialogItem(dialog, number, nullptr, &handle, nullptr);
  DialogItem* item = ItemOf(dialog, number);
  // A user item's handle is a procedure, not a tag, so it must not reach GetDialogItemText.
  if (item != nullptr && item->kind != ItemKind::User)
    GetDialogItemText(handle, text);
  else
    text[0] = 0;
}

void SetItemText(DialogRef dialog, DialogItemIndex number, ConstStr255Param text) {
  DialogItem* item = ItemOf(dialog, number);
  if (item == nullptr || item->kind == ItemKind::User) return;
  Handle handle = nullptr;
  GetDialogItem(dialog, number, nullptr, &handle, nullptr);
  SetDialogItemText(handle, text);
}

ControlRef GetItemControl(DialogRef dialog, DialogItemIndex number) {
  DialogItem* item = ItemOf(dialog, number);
  return item != nullptr ? item->control.get() : nullptr;
}

Rect GetItemRect(DialogRef dialog, DialogItemIndex number) {
  DialogItem* item = ItemOf(dialog, number);
  return item != nullptr ? item->box : Rect{0, 0, 0, 0};
}

DialogItemType GetItemKind(DialogRef dialog, DialogItemIndex number) {
  DialogItem* item = ItemOf(dialog, number);
  // The disable bit is removed, so callers can compare the kind directly. A missing item gives -1,
  // unlike GetDialogItem, which reports 0.
  return item != nullptr ? DialogItemType(TypeOf(*item) & ~itemDisable) : DialogItemType(-1);
}

bool IsItemVisible(DialogRef dialog, DialogItemIndex number) {
  DialogItem* item = ItemOf(dialog, number);
  return item != nullptr && item->visible;
}

bool IsItemEnabled(DialogRef dialog, DialogItemIndex number) {
  DialogItem* item = ItemOf(dialog, number);
  return item != nullptr && item->enabled;
}

void SetItemEnabled(DialogRef dialog, DialogItemIndex number, bool enabled) {
  DialogItem* item = ItemOf(dialog, number);
  if (item == nullptr) return;
  item->enabled = enabled;
  // A control's look follows its highlight, not the enabled flag, so both are set together.
  // Enabling also ends a pressed highlight.
  if (item->control != nullptr) item->control->hilite = enabled ? kControlNoPart : kControlInactivePart;
  DrawItem(*item);
}

void SetUserItemProc(DialogRef dialog, DialogItemIndex number, UserItemUPP proc) {
  DialogItem* item = ItemOf(dialog, number);
  if (item != nullptr && item->kind == ItemKind::User) item->proc = proc;
}

void GetItemSelection(DialogRef dialog, DialogItemIndex number, int16_t* start, int16_t* end) {
  DialogItem* item = ItemOf(dialog, number);
  *start = item != nullptr ? item->selectionStart : 0;
  *end = item != nullptr ? item->selectionEnd : 0;
}

}  // namespace toolbox
