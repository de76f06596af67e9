// Length-prefixed strings: copying, comparing, joining and building Str255
// texts. No routine writes past the capacity it is given.
#include "extension/support/strings.h"

#include <cstring>

#include "extension/support/host_link.h"
#include "toolbox/resources.h"
#include "toolbox/text_utils.h"

// Handles text whose byte 0 holds the length, with no terminator after the characters. Every join
// goes through ConcatStringsWithCapacity, which gathers its inputs before writing the output. The
// text builders return a whole Str255Value, so a result can be passed straight on as a string
// argument. Bounded copies and joins cut text that does not fit and report nothing.
void CopyString(StringPtr destination, ConstStr255Param source) {
  std::memmove(destination, source, size_t(source[0]) + 1);
}

void CopyStringBounded(StringPtr destination, ConstStr255Param source, int32_t capacity) {
  if (capacity <= 0) return;
  const int32_t length = source[0];
  if (length + 1 <= capacity) {
    std::memmove(destination, source, size_t(length) + 1);
    return;
  }
  // With capacity 5 and a source of 8 characters, 4 are kept and the length byte becomes 4;
  // capacity 1 leaves an empty string.
  std::memmove(destination + 1, source + 1, size_t(capacity) - 1);
  destination[0] = uint8_t(capacity - 1);
}

int CompareStrings(ConstStr255Param a, ConstStr255Param b) {
  // Lengths decide first, so this is not alphabetical order: "b" comes before "aa".
  if (a[0] != b[0]) return int(a[0]) - int(b[0]);
  for (int i = 1; i <= a[0]; ++i) {
    if (a[i] != b[i]) return int(a[i]) - int(b[i]);
  }
  return 0;
}

StringPtr ConcatStringsWithCapacity(StringPtr output, int32_t capacity, ConstStr255Param a, ConstStr255Param b,
                                    ConstStr255Param c, ConstStr255Param d) {
  capacity = PinValue(capacity, 0, 256);
  if (capacity == 0) return output;

  // Joined in a scratch area first, so that output may be one of the inputs.
  uint8_t scratch[255];
  // One byte is reserved for the length, so the limit is at most 255, exactly the size of scratch.
  const int32_t limit = capacity - 1;
  int32_t length = 0;
  for (ConstStr255Param input : {a, b, c, d}) {
    if (input == nullptr) continue;
    // Takes only what still fits: with 250 of 255 characters used, an input of 10 gives its first
    // 5.
    const int32_t take = PinValue(input[0], 0, limit - length);
    std::memcpy(scratch + length, input + 1, size_t(take));
    length += take;
    if (length == limit) break;
  }
  std::memcpy(output + 1, scratch, size_t(length));
  output[0] = uint8_t(length);
  return output;
}

StringPtr ConcatStrings(StringPtr output, ConstStr255Param a, ConstStr255Param b) {
  return ConcatStringsWithCapacity(output, 256, a, b);
}

StringPtr ConcatStrings4(StringPtr output, ConstStr255Param a, ConstStr255Param b, ConstStr255Param c,
                         ConstStr255Param d) {
  return ConcatStringsWithCapacity(output, 256, a, b, c, d);
}

Str255Value TypeCodeText(uint32_t code) {
  Str255Value result{};
  result.text[0] = 4;
  // The shifts run 24, 16, 8, 0, so the order of the characters does not depend on the machine's
  // byte order.
  for (int i = 0; i < 4; ++i) result.text[1 + i] = uint8_t(code >> (24 - 8 * i));
  return result;
}

Str255Value NumberText(int32_t number) {
  Str255Value result{};
  NumToString(number, result.text);
  return result;
}

Str255Value ListString(Handle list, int16_t index) {
  Str255Value result{};
  // The result starts zeroed, so it reads as an empty string if the call writes nothing.
  host::GetListString(list, index, result.text);
  return result;
}

Str255Value IndexedString(int16_t resourceId, int16_t index) {
  Str255Value result{};
  GetIndString(result.text, resourceId, index);
  return result;
}

Str255Value StringFromText(std::string_view text) {
  Str255Value result{};
  const size_t length = text.size() < 255 ? text.size() : 255;
  std::memcpy(result.text + 1, text.data(), length);
  result.text[0] = uint8_t(length);
  return result;
}

int32_t PinValue(int32_t value, int32_t low, int32_t high) {
  // Testing high first settles bounds that are the wrong way round: value 4 with low 5 and high 3
  // gives 3.
  if (value > high) return high;
  if (value < low) return low;
  return value;
}
