// Word and line boundaries in an editable item's text, for the movement keys
// and for double and triple clicks.
#include "toolbox/src/dialogs/text_units.h"

#include <algorithm>

#include "toolbox/mac_roman.h"
#include "toolbox/src/dialogs/dialogs_record.h"

namespace toolbox {
namespace {

// Indexes outside the text count as not in a word, so WordAt's loops can step to -1 or to the
// text's size and stop there.
bool InWord(const std::string& text, int32_t index) {
  return index >= 0 && index < int32_t(text.size()) && IsWordCharacter(uint8_t(text[size_t(index)]));
}

// The line of the layout that holds the offset; an offset at a break belongs to the line it starts.
TextLine LineOf(const DialogItem& item, int16_t offset) {
  const EditLayout layout = LayOutEdit(item);
  // With lines starting at 0, 10 and 25, offset 9 gives the first line and offset 10 the second.
  for (size_t i = 0; i + 1 < layout.lines.size(); ++i)
    if (offset < layout.lines[i + 1].start) return layout.lines[i];
  // Needs a layout of at least one line, even for empty text.
  return layout.lines.back();
}

}  // namespace

// The point keeps 3.14 one word, and also joins a full stop to the word before it.
bool IsWordCharacter(uint8_t character) {
  return (character >= '0' && character <= '9') || (character >= 'a' && character <= 'z') ||
         (character >= 'A' && character <= 'Z') || character == '_' || character == '.' || character == PiCharacter ||
         character == ProductCharacter;
}

// Skips separators first, then the word: in "ab, cd" offset 5 gives 4, and offset 4 gives 0.
int16_t PreviousWordStart(const std::string& text, int16_t offset) {
  int32_t at = std::clamp<int32_t>(offset, 0, int32_t(text.size()));
  while (at > 0 && !InWord(text, at - 1)) --at;
  while (at > 0 && InWord(text, at - 1)) --at;
  return int16_t(at);
}

// Mirrors PreviousWordStart: in "ab, cd" offset 1 gives 2, and offset 2 gives 6.
int16_t NextWordEnd(const std::string& text, int16_t offset) {
  const int32_t length = int32_t(text.size());
  int32_t at = std::clamp<int32_t>(offset, 0, length);
  while (at < length && !InWord(text, at)) ++at;
  while (at < length && InWord(text, at)) ++at;
  return int16_t(at);
}

std::pair<int16_t, int16_t> WordAt(const std::string& text, int16_t index) {
  const int32_t length = int32_t(text.size());
  if (length == 0) return {0, 0};
  // An index past the end picks the last character, so a double click right of "ab, cd" selects 4
  // to 6.
  const int32_t at = std::clamp<int32_t>(index, 0, length - 1);
  if (!InWord(text, at)) return {int16_t(at), int16_t(at + 1)};
  int32_t start = at, end = at + 1;
  while (InWord(text, start - 1)) --start;
  while (InWord(text, end)) ++end;
  return {int16_t(start), int16_t(end)};
}

// Lays the text out afresh on each call, so the answer follows the current text and box.
int16_t LineStart(const DialogItem& item, int16_t offset) { return int16_t(LineOf(item, offset).start); }

int16_t LineEnd(const DialogItem& item, int16_t offset) {
  const TextLine line = LineOf(item, offset);
  return int16_t(line.start + line.length);
}

}  // namespace toolbox
