// Recognises the UTF-8 byte-order mark and texts written in UTF-16 or UTF-32
// from their first four bytes.
#include "toolbox/text_encoding.h"

#include <cstdint>

namespace toolbox {

size_t Utf8MarkLength(std::string_view text) { return text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0; }

std::string WideEncodingOf(std::string_view text) {
  uint8_t b[4] = {1, 1, 1, 1};  // past the end: not NUL, not a mark
  for (size_t i = 0; i < 4 && i < text.size(); ++i) b[i] = uint8_t(text[i]);
  const bool four = text.size() >= 4;
  // The marks first (UTF-32's little-endian one begins as UTF-16's does), then
  // an ASCII first character: the NUL bytes of its code unit give the width and order.
  if (four && b[0] == 0xFF && b[1] == 0xFE && b[2] == 0 && b[3] == 0) return "UTF-32 (little-endian)";
  if (four && b[0] == 0 && b[1] == 0 && b[2] == 0xFE && b[3] == 0xFF) return "UTF-32 (big-endian)";
  if (b[0] == 0xFF && b[1] == 0xFE) return "UTF-16 (little-endian)";
  if (b[0] == 0xFE && b[1] == 0xFF) return "UTF-16 (big-endian)";
  auto ascii = [](uint8_t byte) { return byte != 0 && byte < 0x80; };
  if (four && ascii(b[0]) && b[1] == 0 && b[2] == 0 && b[3] == 0) return "UTF-32 (little-endian)";
  if (four && b[0] == 0 && b[1] == 0 && b[2] == 0 && ascii(b[3])) return "UTF-32 (big-endian)";
  if (text.size() >= 2 && ascii(b[0]) && b[1] == 0) return "UTF-16 (little-endian)";
  if (text.size() >= 2 && b[0] == 0 && ascii(b[1])) return "UTF-16 (big-endian)";
  return "";
}

}  // namespace toolbox
