// The records behind DialogRef and ControlRef and the helpers the dialog
// modules share: item lookup, drawing one item, editing text.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "toolbox/dialogs.h"
#include "toolbox/menus.h"
#include "toolbox/src/text/text_layout.h"

namespace toolbox {

enum class ItemKind { User, Button, CheckBox, Radio, Popup, StaticText, EditText };

struct DialogItem;

// Item handles point at one of these; it leads both the item and its control.
struct ItemTag {
  uint32_t magic = 0x4449544C;  // 'DITL'
  DialogItem* item = nullptr;
};

}  // namespace toolbox

struct OpaqueControl {
  toolbox::ItemTag tag;
  int16_t value = 0;
  int16_t minimum = 0;
  int16_t maximum = 1;
  ControlPartCode hilite = 0;  // 0 active, kControlButtonPart pressed, 255 inactive
  std::string title;           // Mac Roman
  MenuRef menu = nullptr;
  bool ownsMenu = false;      // the menu a popup loaded for itself
  bool hasShownText = false;  // a popup showing a text set by SetDialogItemText
  std::string shownText;
  int16_t titleWidth = 0;
};

namespace toolbox {

struct DialogItem {
  ItemTag tag;
  DialogRef dialog = nullptr;
  int16_t number = 0;
  ItemKind kind = ItemKind::User;
  Rect box{0, 0, 0, 0};
  bool enabled = true;
  bool visible = true;
  std::string text;  // static and editable text, Mac Roman
  int16_t selectionStart = 0, selectionEnd = 0;
  int32_t scroll = 0;  // pixels a one-line editable item's text is moved left
  std::unique_ptr<OpaqueControl> control;
  UserItemUPP proc = nullptr;
};

// One level of undo for the dialog's editable items: the item's text and
// selection before the last typing run, cut or paste.
struct EditUndo {
  int16_t item = 0;  // 0 when there is nothing to undo
  std::string text;
  int16_t selectionStart = 0, selectionEnd = 0;
  bool typing = false;  // the run is open: more typing joins it
};

// The clicks in an editable item that follow each other closely enough to
// count as one double or triple click.
struct ClickRun {
  int16_t item = 0;
  uint32_t when = 0;
  Point where{0, 0};
  int16_t count = 0;                     // 1, 2 (words) or 3 (the line)
  int16_t firstStart = 0, firstEnd = 0;  // the word or line the run selected first
};

}  // namespace toolbox

struct OpaqueDialog {
  WindowRef window = nullptr;
  std::vector<std::unique_ptr<toolbox::DialogItem>> items;
  int16_t focus = 0;             // the editable item with the keyboard, 0 for none
  int16_t selectionAnchor = 0;   // the fixed end of a selection grown with Shift
  int16_t lastHit = 0;           // the item ModalDialog reported last
  bool cancelRequested = false;  // the next ModalDialog answers the Cancel item
  toolbox::EditUndo undo;
  toolbox::ClickRun clicks;
};

namespace toolbox {

constexpr int16_t MaxEditLength = 255;
constexpr DialogItemIndex CancelItem = 2;

// Makes the dialog's next ModalDialog return the Cancel item at once, as if it were hit.
void RequestModalCancel(DialogRef dialog);

DialogItem* ItemOf(DialogRef dialog, DialogItemIndex item);  // null when out of range
DialogItem* ItemOfHandle(Handle handle);
bool IsControlKind(ItemKind kind);

// Draws one item now into the dialog's window (hidden items are skipped).
void DrawItem(DialogItem& item);
// The area an item draws in: its box, and around an editable item its frame and ring.
Rect ItemArea(const DialogItem& item);
// Between BeginUpdate and EndUpdate: erases the area being updated and draws the
// items that meet it, user items through their procedures.
void DrawDialogUpdate(DialogRef dialog);
// Draws a button pressed or normal (tracking and flashing).
void DrawButtonState(DialogItem& item, bool pressed);

// Editing of the focused item: a key (true when the key belonged to the field),
// a click at a moment (`when`, in ticks: a second or third click soon after
// selects a word or the line) or drag, and the focus moving.
bool EditKey(DialogRef dialog, uint8_t character, uint16_t modifiers);
void EditClick(DialogItem& item, Point local, bool extend, uint32_t when);
void EditDrag(DialogItem& item, Point local);
void SetFocus(DialogRef dialog, int16_t item);
// The offset between characters nearest the point, and the character under it.
int16_t OffsetAtPoint(const DialogItem& item, Point local);
int16_t CharacterAtPoint(const DialogItem& item, Point local);
// Forgets the item's undo (its text was set from outside the editing).
void ForgetUndo(DialogItem& item);

// Items are drawn and measured in the system font at 12 pixels.
FontChoice ItemFont();
// The lines of an editable item's text within its rectangle. An item too low for
// two lines holds its text on one line that scrolls sideways; others wrap.
struct EditLayout {
  std::vector<TextLine> lines;
  int32_t lineHeight = 0, ascent = 0;
  bool oneLine = false;
};
EditLayout LayOutEdit(const DialogItem& item);
// Moves a one-line item's text sideways as little as needed to show the end of
// the selection and then its start (the caret when nothing is selected).
void KeepSelectionInView(DialogItem& item, const EditLayout& layout);

}  // namespace toolbox
