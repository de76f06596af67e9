// A set of byte values 0..255 kept as 16 words of 16 bits: member v is bit
// (v mod 16) of word (15 - v/16). The scanner classifies characters with it.
#pragma once

#include <cstdint>

struct CharSet {
  uint16_t words[16];

  void Clear();
  void Insert(int value);
  // Inserts every value from first to last, both included.
  void InsertRange(int first, int last);
  // A value outside 0..255 is never a member.
  bool Contains(int value) const;
  // Writes the union of a and b into out (which may be either of them).
  static void Union(const CharSet& a, const CharSet& b, CharSet& out);
};
