// Reading a string out of the data of a loaded 'STR#' resource.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lumet {

// Copies string `index` (from 1) of a string list into `out` as a Str255:
// the data is a big-endian int16 count, then that many length-prefixed
// strings. A bad index, or a list whose data ends early, gives an empty string;
// nothing outside [data, data + size) is read.
void ReadListString(const unsigned char* data, size_t size, int index, unsigned char* out);

}  // namespace lumet
