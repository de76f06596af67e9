// The units a caret moves and a click selects by in an editable item's text:
// words, and the lines the item lays its text out in.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace toolbox {

struct DialogItem;

// Letters, digits, the point of a decimal number and the Greek letters of the
// formula language (π, ∏) make up words; anything else stands alone.
bool IsWordCharacter(uint8_t character);

// Where Option+Left goes from offset: the start of the word before it.
int16_t PreviousWordStart(const std::string& text, int16_t offset);
// Where Option+Right goes from offset: the end of the word after it.
int16_t NextWordEnd(const std::string& text, int16_t offset);
// What a double click on the character at index selects, as start and end
// offsets: its word, or the character alone when it is not part of one.
std::pair<int16_t, int16_t> WordAt(const std::string& text, int16_t index);

// The start and end of the laid-out line that holds the offset.
int16_t LineStart(const DialogItem& item, int16_t offset);
int16_t LineEnd(const DialogItem& item, int16_t offset);

}  // namespace toolbox
