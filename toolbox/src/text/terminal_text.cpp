// Escaping text for the terminal: control characters and malformed bytes
// become visible \xHH sequences.
#include "toolbox/terminal_text.h"

#include "toolbox/mac_roman.h"

namespace toolbox {
namespace {

// Copies well-formed printable UTF-8 unchanged and writes the rest as hexadecimal escapes,
// decoding one character at a time.
void AppendEscaped(std::string& out, std::string_view bytes) {
  static const char digits[] = "0123456789abcdef";
  for (char byte : bytes) {
    out += "\\x";
    out += digits[uint8_t(byte) >> 4];
    out += digits[uint8_t(byte) & 15];
  }
}

// Besides the ASCII controls this takes in DEL and the C1 range, 0x80 to 0x9F.
bool IsControl(char32_t character) { return character < 0x20 || (character >= 0x7F && character < 0xA0); }

}  // namespace

std::string TerminalSafe(std::string_view utf8) {
  std::string shown;
  shown.reserve(utf8.size());
  size_t position = 0;
  while (position < utf8.size()) {
    const size_t start = position;
    char32_t character = 0;
    if (!DecodeUtf8(utf8, position, character)) {
      // DecodeUtf8 leaves position alone on failure, so exactly one byte is escaped and decoding
      // resumes at the next.
      AppendEscaped(shown, utf8.substr(start, 1));
      position = start + 1;
    } else if (IsControl(character)) {
      AppendEscaped(shown, utf8.substr(start, position - start));
    } else {
      shown.append(utf8.substr(start, position - start));
    }
  }
  return shown;
}

}  // namespace toolbox
