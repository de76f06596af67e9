// Clicks and drags in a dialog's text fields: the caret at the click, Shift to
// extend, a double click for a word and a triple click for the line, and a drag
// that grows the selection by the same unit.
#include <algorithm>
#include <cstdlib>

#include "toolbox/events.h"
#include "toolbox/src/dialogs/dialogs_record.h"
#include "toolbox/src/dialogs/text_units.h"
#include "toolbox/text.h"

namespace toolbox {
namespace {

// Clicks this close together (in pixels) may make one double or triple click.
constexpr int32_t ClickSlop = 4;

const TextLine& LineAtPoint(const DialogItem& item, const EditLayout& layout, Point local) {
  int32_t row = layout.lineHeight > 0 ? (local.v - item.box.top) / layout.lineHeight : 0;
  row = std::clamp<int32_t>(row, 0, int32_t(layout.lines.size()) - 1);
  return layout.lines[size_t(row)];
}

// The offset nearest the point (nearest) or of the character under it.
int16_t Locate(const DialogItem& item, Point local, bool nearest) {
  const EditLayout layout = LayOutEdit(item);
  const TextLine& line = LineAtPoint(item, layout, local);
  int32_t h = item.box.left - item.scroll;
  for (int32_t i = 0; i < line.length; ++i) {
    int32_t advance = GlyphFor(ItemFont(), uint8_t(item.text[size_t(line.start + i)])).advance;
    if (local.h < h + (nearest ? advance / 2 : advance)) return int16_t(line.start + i);
    h += advance;
  }
  return int16_t(line.start + line.length);
}

}  // namespace

int16_t OffsetAtPoint(const DialogItem& item, Point local) { return Locate(item, local, true); }

int16_t CharacterAtPoint(const DialogItem& item, Point local) { return Locate(item, local, false); }

void EditClick(DialogItem& item, Point local, bool extend, uint32_t when) {
  DialogRef dialog = item.dialog;
  ClickRun& run = dialog->clicks;
  const bool again = !extend && run.item == item.number && when - run.when <= GetDblTime() &&
                     std::abs(local.h - run.where.h) <= ClickSlop && std::abs(local.v - run.where.v) <= ClickSlop;
  run.count = again ? int16_t(std::min(run.count + 1, 3)) : int16_t(1);
  run.item = item.number, run.when = when, run.where = local;
  dialog->undo.typing = false;
  if (run.count == 1) {
    int16_t offset = OffsetAtPoint(item, local);
    if (!extend || dialog->focus != item.number) dialog->selectionAnchor = offset;
    item.selectionStart = std::min(dialog->selectionAnchor, offset);
    item.selectionEnd = std::max(dialog->selectionAnchor, offset);
  } else {
    auto [start, end] = run.count == 2 ? WordAt(item.text, CharacterAtPoint(item, local))
                                       : std::pair<int16_t, int16_t>(0, int16_t(item.text.size()));
    item.selectionStart = run.firstStart = start;
    item.selectionEnd = run.firstEnd = end;
    dialog->selectionAnchor = start;
  }
  SetFocus(dialog, item.number);
  DrawItem(item);
}

void EditDrag(DialogItem& item, Point local) {
  const ClickRun& run = item.dialog->clicks;
  int16_t start = 0, end = 0;
  if (run.count == 3) return;  // the line is selected whole
  if (run.count == 2) {
    // Whole words from the first one to the word under the mouse.
    auto [wordStart, wordEnd] = WordAt(item.text, CharacterAtPoint(item, local));
    start = std::min(run.firstStart, wordStart), end = std::max(run.firstEnd, wordEnd);
  } else {
    int16_t offset = OffsetAtPoint(item, local);
    int16_t anchor = item.dialog->selectionAnchor;
    start = std::min(anchor, offset), end = std::max(anchor, offset);
  }
  if (start == item.selectionStart && end == item.selectionEnd) return;
  item.selectionStart = start, item.selectionEnd = end;
  DrawItem(item);
}

}  // namespace toolbox
