// Editing in a dialog's text fields: typing over the selection, deleting,
// moving and growing the selection with the arrows, clicks and drags, and Tab.
#include <algorithm>

#include "toolbox/events.h"
#include "toolbox/presenter.h"
#include "toolbox/src/dialogs/dialogs_record.h"
#include "toolbox/src/system/platform_links.h"
#include "toolbox/text.h"

namespace toolbox {

FontChoice ItemFont() { return FontChoice{systemFont, 12, normal}; }

void SetFocus(DialogRef dialog, int16_t number) {
  if (dialog->focus == number) return;
  int16_t previous = dialog->focus;
  dialog->focus = number;
  if (DialogItem* old = ItemOf(dialog, previous)) DrawItem(*old);
  if (DialogItem* now = ItemOf(dialog, number)) DrawItem(*now);
}

int16_t OffsetAtPoint(DialogItem& item, Point local) {
  EditLayout layout = LayOutEdit(item);
  int32_t row = layout.lineHeight > 0 ? (local.v - item.box.top) / layout.lineHeight : 0;
  row = std::clamp<int32_t>(row, 0, int32_t(layout.lines.size()) - 1);
  const TextLine& line = layout.lines[size_t(row)];
  int32_t h = item.box.left - item.scroll;
  for (int32_t i = 0; i < line.length; ++i) {
    int32_t advance = GlyphFor(ItemFont(), uint8_t(item.text[size_t(line.start + i)])).advance;
    if (local.h < h + advance / 2) return int16_t(line.start + i);
    h += advance;
  }
  return int16_t(line.start + line.length);
}

void EditClick(DialogItem& item, Point local, bool extend) {
  DialogRef dialog = item.dialog;
  int16_t offset = OffsetAtPoint(item, local);
  if (!extend || dialog->focus != item.number) dialog->selectionAnchor = offset;
  item.selectionStart = std::min(dialog->selectionAnchor, offset);
  item.selectionEnd = std::max(dialog->selectionAnchor, offset);
  SetFocus(dialog, item.number);
  DrawItem(item);
}

void EditDrag(DialogItem& item, Point local) {
  int16_t offset = OffsetAtPoint(item, local);
  int16_t anchor = item.dialog->selectionAnchor;
  int16_t start = std::min(anchor, offset), end = std::max(anchor, offset);
  if (start == item.selectionStart && end == item.selectionEnd) return;
  item.selectionStart = start, item.selectionEnd = end;
  DrawItem(item);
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

void Replace(DialogItem& item, const std::string& with) {
  item.text.replace(size_t(item.selectionStart), size_t(item.selectionEnd - item.selectionStart), with);
  item.selectionStart = item.selectionEnd = int16_t(item.selectionStart + with.size());
  item.dialog->selectionAnchor = item.selectionStart;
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
  int16_t length = int16_t(item->text.size());
  int16_t& start = item->selectionStart;
  int16_t& end = item->selectionEnd;
  int16_t& anchor = dialog->selectionAnchor;
  if ((modifiers & cmdKey) != 0) {
    // Cut, copy and paste through the clipboard; other command keys are not the field's.
    uint8_t letter = uint8_t(character | 0x20);
    if (letter == 'c' || letter == 'x') {
      if (start != end) SetClipboardText(item->text.substr(size_t(start), size_t(end - start)));
      if (letter == 'x' && start != end) Replace(*item, "");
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
      Replace(*item, pasted);
    } else {
      return false;
    }
    DrawItem(*item);
    return true;
  }
  switch (character) {
    case kBackspaceCharCode:
      if (start == end && start > 0) --start;
      Replace(*item, "");
      break;
    case kDeleteCharCode:
      if (start == end && end < length) ++end;
      Replace(*item, "");
      break;
    case kLeftArrowCharCode:
    case kRightArrowCharCode:
    case kUpArrowCharCode:
    case kDownArrowCharCode: {
      bool forward = character == kRightArrowCharCode || character == kDownArrowCharCode;
      bool wholeLine = character == kUpArrowCharCode || character == kDownArrowCharCode;
      if ((modifiers & shiftKey) != 0) {
        // The end away from the anchor moves.
        int16_t moving = start == anchor ? end : start;
        moving = wholeLine ? (forward ? length : 0) : int16_t(std::clamp(moving + (forward ? 1 : -1), 0, int(length)));
        start = std::min(anchor, moving), end = std::max(anchor, moving);
      } else {
        int16_t caret =
            start != end ? (forward ? end : start) : int16_t(std::clamp(start + (forward ? 1 : -1), 0, int(length)));
        if (wholeLine) caret = forward ? length : 0;
        start = end = anchor = caret;
      }
      break;
    }
    default:
      if (character < 32) return true;  // other control characters type nothing
      if (length - (end - start) >= MaxEditLength) {
        links::Beep();
        return true;
      }
      Replace(*item, std::string(1, char(character)));
      break;
  }
  DrawItem(*item);
  return true;
}

}  // namespace toolbox
