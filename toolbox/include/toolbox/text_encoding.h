// Which encoding a text file arrived in, as far as its first bytes tell: the
// UTF-8 byte-order mark that readers skip, and the wider encodings (UTF-16,
// UTF-32) that a UTF-8 reader must refuse by name rather than misread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace toolbox {

// 3 when text starts with the UTF-8 byte-order mark EF BB BF, else 0.
size_t Utf8MarkLength(std::string_view text);

// "UTF-16 (little-endian)", "UTF-16 (big-endian)", "UTF-32 (little-endian)" or
// "UTF-32 (big-endian)" when text starts with that encoding's byte-order mark
// or its first character is ASCII written in it (a NUL byte beside the
// character); empty otherwise.
std::string WideEncodingOf(std::string_view text);

}  // namespace toolbox
