// Length-prefixed strings: copying, comparing, joining and building Str255
// texts. No routine writes past the capacity it is given.
#pragma once

#include <cstdint>
#include <string_view>

#include "toolbox/types.h"

// A whole Str255 returned by value; it reads as the string it holds.
struct Str255Value {
  Str255 text;

  operator StringPtr() { return text; }
  operator ConstStr255Param() const { return text; }
  uint8_t Length() const { return text[0]; }
};

// Copies the length byte and every character; destination must hold length + 1 bytes.
void CopyString(StringPtr destination, ConstStr255Param source);

// Copies source into a field of capacity bytes (length byte included): whole when
// it fits, otherwise its first capacity - 1 characters.
void CopyStringBounded(StringPtr destination, ConstStr255Param source, int32_t capacity);

// 0 when equal; otherwise the difference of the lengths, or, for equal lengths,
// of the first differing characters as unsigned bytes.
int CompareStrings(ConstStr255Param a, ConstStr255Param b);

// Joins up to four inputs into output, whose capacity (length byte included) is
// pinned to 0..256. Null inputs count as empty. Inputs are read before output is
// written, so output may be any of them.
StringPtr ConcatStringsWithCapacity(StringPtr output, int32_t capacity, ConstStr255Param a, ConstStr255Param b,
                                    ConstStr255Param c = nullptr, ConstStr255Param d = nullptr);

// a then b (then c and d), at most 255 characters; output may alias an input.
StringPtr ConcatStrings(StringPtr output, ConstStr255Param a, ConstStr255Param b);
StringPtr ConcatStrings4(StringPtr output, ConstStr255Param a, ConstStr255Param b, ConstStr255Param c,
                         ConstStr255Param d);

// The four bytes of a type code, most significant first: 'STR#' gives STR#.
Str255Value TypeCodeText(uint32_t code);

// The decimal text of a number, with a leading minus sign when negative.
Str255Value NumberText(int32_t number);

// String index (from 1) of a loaded string list, through the host.
Str255Value ListString(Handle list, int16_t index);

// String index of the 'STR#' resource resourceId anywhere in the current resource
// chain; empty when there is none.
Str255Value IndexedString(int16_t resourceId, int16_t index);

// A Str255 of the given bytes (Mac OS Roman), cut to 255 characters.
Str255Value StringFromText(std::string_view text);

// high when value > high; otherwise low when value < low; otherwise value.
int32_t PinValue(int32_t value, int32_t low, int32_t high);
