// Bounds-checked walk over a string list's data.
#include "host/core/string_list.h"

#include <cstring>

namespace lumet {

// Steps from string to string by their length bytes, as the list holds no offsets, and leaves out
// empty until the whole string is known to fit.
void ReadListString(const unsigned char* data, size_t size, int index, unsigned char* out) {
  out[0] = 0;
  if (data == nullptr || size < 2 || index < 1) return;
  int count = int16_t((data[0] << 8) | data[1]);
  if (index > count) return;
  size_t at = 2;
  for (int i = 1; i < index; ++i) {
    if (at >= size) return;
    at += 1 + data[at];
  }
  // With size 5 and bytes 0 1 3 65 66, at is 2 and 2 + 1 + 3 = 6 exceeds 5.
  if (at >= size || at + 1 + data[at] > size) return;
  std::memcpy(out, data + at, size_t(data[at]) + 1);
}

}  // namespace lumet
