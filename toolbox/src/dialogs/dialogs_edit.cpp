// Keys in a dialog's text fields: typing over the selection, deleting, moving
// and growing the selection by character, word and line, the clipboard, one
// level of undo, and Tab to the next field.
#include <algorithm>

#include "toolbox/events.h"
#include "toolbox/presenter.h"
#include "toolbox/src/dialogs/dialogs_record.h"
#include "toolbox/src/dialogs/text_units.h"
#include "toolbox/src/system/platform_links.h"
#include "toolbox/text.h"

namespace toolbox {

FontChoice ItemFont() { return FontChoice{systemFont, 12, normal}; }

void SetFocus(DialogRef dialog, int16_t number) {
  if (dialog->focus == number) return;
  int16_t previous = dialog->focus;
  dialog->focus = number;
  dialog->undo.typing = false;
  if (DialogItem* old = ItemOf(dialog, previous)) DrawItem(*old);
  if (DialogItem* now = ItemOf(dialog, number)) DrawItem(*now);
}

void ForgetUndo(DialogItem& item) {
  if (item.dialog != nullptr && item.dialog->undo.item == item.number) item.dialog->undo = EditUndo{};
}

namespace {

void FocusNextField(DialogRef dialog, bool backwards) {
  int16_t count = int16_t(dialog->items.size());
  for (int16_t step = 1; step <= count; ++step) {
    int16_t number = int16_t((dialog->focus - 1 + (backwards ? count - step : step)) % count + 1);
    DialogItem* item = ItemOf(dialog, number);
    if (item != nullptr && item->kind == ItemKind::EditText && item->visible) {
      item->selectionStart = 0;
      item->selectionEnd = int16_t(item->text.size());
      dialog->selectionAnchor = 0;
      SetFocus(dialog, number);
      DrawItem(*item);
      return;
    }
  }
}

// Keeps what undo would bring back before a change: the state before a typing
// run when the run starts, before every cut or paste.
void RememberForUndo(DialogItem& item, bool typing) {
  EditUndo& undo = item.dialog->undo;
  if (typing && undo.typing && undo.item == item.number) return;
  undo = EditUndo{item.number, item.text, item.selectionStart, item.selectionEnd, typing};
}

// Undo puts the remembered state back and remembers the one it replaces, so a
// second undo gives the change back.
bool Undo(DialogItem& item) {
  EditUndo& undo = item.dialog->undo;
  if (undo.item != item.number) return false;
  std::swap(undo.text, item.text);
  std::swap(undo.selectionStart, item.selectionStart);
  std::swap(undo.selectionEnd, item.selectionEnd);
  undo.typing = false;
  item.dialog->selectionAnchor = item.selectionStart;
  return true;
}

void Replace(DialogItem& item, const std::string& with) {
  item.text.replace(size_t(item.selectionStart), size_t(item.selectionEnd - item.selectionStart), with);
  item.selectionStart = item.selectionEnd = int16_t(item.selectionStart + with.size());
  item.dialog->selectionAnchor = item.selectionStart;
}

bool IsMovementKey(uint8_t character) {
  return character == kLeftArrowCharCode || character == kRightArrowCharCode || character == kUpArrowCharCode ||
         character == kDownArrowCharCode || character == kHomeCharCode || character == kEndCharCode;
}

bool MovesBackwards(uint8_t character) {
  return character == kLeftArrowCharCode || character == kUpArrowCharCode || character == kHomeCharCode;
}

// Where a movement key takes the caret from offset: Home, End and Command with
// Left or Right to the line's ends, Option with Left or Right by word, Up and
// Down to the text's ends, the plain arrows by one character.
int16_t Destination(const DialogItem& item, uint8_t character, uint16_t modifiers, int16_t from) {
  const int16_t length = int16_t(item.text.size());
  const bool command = (modifiers & cmdKey) != 0, option = (modifiers & optionKey) != 0;
  switch (character) {
    case kHomeCharCode:
      return LineStart(item, from);
    case kEndCharCode:
      return LineEnd(item, from);
    case kUpArrowCharCode:
      return 0;
    case kDownArrowCharCode:
      return length;
    case kLeftArrowCharCode:
      if (command) return LineStart(item, from);
      if (option) return PreviousWordStart(item.text, from);
      return int16_t(std::max(0, from - 1));
    default:
      if (command) return LineEnd(item, from);
      if (option) return NextWordEnd(item.text, from);
      return int16_t(std::min<int>(length, from + 1));
  }
}

void Move(DialogItem& item, uint8_t character, uint16_t modifiers) {
  int16_t& start = item.selectionStart;
  int16_t& end = item.selectionEnd;
  int16_t& anchor = item.dialog->selectionAnchor;
  item.dialog->undo.typing = false;
  if ((modifiers & shiftKey) != 0) {
    // The end away from the anchor moves.
    int16_t moving = Destination(item, character, modifiers, start == anchor ? end : start);
    start = std::min(anchor, moving), end = std::max(anchor, moving);
    return;
  }
  const bool backwards = MovesBackwards(character);
  const bool plainArrow =
      (modifiers & (cmdKey | optionKey)) == 0 && (character == kLeftArrowCharCode || character == kRightArrowCharCode);
  // A plain arrow first collapses a selection to its end on that side.
  int16_t caret = plainArrow && start != end ? (backwards ? start : end)
                                             : Destination(item, character, modifiers, backwards ? start : end);
  start = end = anchor = caret;
}

// Cut, copy, paste and undo; false for the other command keys, which are not the field's.
bool CommandKey(DialogItem& item, uint8_t character) {
  int16_t length = int16_t(item.text.size());
  int16_t start = item.selectionStart, end = item.selectionEnd;
  uint8_t letter = uint8_t(character | 0x20);
  if (letter == 'c' || letter == 'x') {
    if (start != end) SetClipboardText(item.text.substr(size_t(start), size_t(end - start)));
    if (letter == 'x' && start != end) {
      RememberForUndo(item, false);
      Replace(item, "");
    }
  } else if (letter == 'v') {
    std::string pasted;
    for (char each : ClipboardText()) {
      if (each == '\r' || each == '\n' || each == '\t') each = ' ';
      if (uint8_t(each) >= 32) pasted += each;
    }
    size_t room = size_t(MaxEditLength - (length - (end - start)));
    if (pasted.size() > room) {
      pasted.resize(room);
      links::Beep();
    }
    RememberForUndo(item, false);
    Replace(item, pasted);
  } else if (letter == 'z') {
    Undo(item);
  } else {
    return false;
  }
  return true;
}

}  // namespace

bool EditKey(DialogRef dialog, uint8_t character, uint16_t modifiers) {
  DialogItem* item = ItemOf(dialog, dialog->focus);
  if (item == nullptr || item->kind != ItemKind::EditText || !item->visible) return false;
  if (character == kReturnCharCode || character == kEnterCharCode || character == kEscapeCharCode) return false;
  if (character == kTabCharCode) {
    FocusNextField(dialog, (modifiers & shiftKey) != 0);
    return true;
  }
  if (IsMovementKey(character)) {
    Move(*item, character, modifiers);
    DrawItem(*item);
    return true;
  }
  if ((modifiers & cmdKey) != 0) {
    if (!CommandKey(*item, character)) return false;
    DrawItem(*item);
    return true;
  }
  int16_t length = int16_t(item->text.size());
  int16_t& start = item->selectionStart;
  int16_t& end = item->selectionEnd;
  switch (character) {
    case kBackspaceCharCode:
      RememberForUndo(*item, true);
      if (start == end && start > 0) --start;
      Replace(*item, "");
      break;
    case kDeleteCharCode:
      RememberForUndo(*item, true);
      if (start == end && end < length) ++end;
      Replace(*item, "");
      break;
    default:
      if (character < 32) return true;  // other control characters type nothing
      if (length - (end - start) >= MaxEditLength) {
        links::Beep();
        return true;
      }
      RememberForUndo(*item, true);
      Replace(*item, std::string(1, char(character)));
      break;
  }
  DrawItem(*item);
  return true;
}

}  // namespace toolbox
