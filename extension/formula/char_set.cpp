// Membership and building operations of the scanner's character sets.
// The word order (highest values in word 0) is the set's fixed layout.
#include "extension/formula/char_set.h"

void CharSet::Clear() {
  for (uint16_t& word : words) word = 0;
}

void CharSet::Insert(int value) {
  if (value < 0 || value > 255) return;
  words[15 - value / 16] |= uint16_t(1u << (value % 16));
}

void CharSet::InsertRange(int first, int last) {
  for (int value = first; value <= last; ++value) Insert(value);
}

bool CharSet::Contains(int value) const {
  if (value < 0 || value > 255) return false;
  return (words[15 - value / 16] >> (value % 16)) & 1u;
}

void CharSet::Union(const CharSet& a, const CharSet& b, CharSet& out) {
  for (int i = 0; i < 16; ++i) out.words[i] = uint16_t(a.words[i] | b.words[i]);
}
