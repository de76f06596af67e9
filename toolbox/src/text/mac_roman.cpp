// UTF-8 and Mac OS Roman: a table for the upper half of the set, which is all
// that differs from ASCII.
#include "toolbox/mac_roman.h"

namespace {

// The Unicode characters of Mac OS Roman bytes 0x80 to 0xFF.
constexpr char16_t UpperHalf[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1,  // 80
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,  // 88
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,  // 90
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,  // 98
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF,  // A0
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,  // A8
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211,  // B0
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8,  // B8
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,  // C0
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,  // C8
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA,  // D0
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,  // D8
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,  // E0
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,  // E8
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,  // F0
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,  // F8
};

// Picks the length from the range the character falls in, then puts 6 bits in each continuation
// byte, highest first. For 0xE9, 0xE9 >> 6 is 3 and 0xE9 & 0x3F is 0x29, so the bytes are C3 A9.
void AppendUtf8(std::string& out, char32_t character) {
  if (character < 0x80) {
    out += char(character);
  } else if (character < 0x800) {
    out += char(0xC0 | (character >> 6));
    out += char(0x80 | (character & 0x3F));
  } else if (character < 0x10000) {
    out += char(0xE0 | (character >> 12));
    out += char(0x80 | ((character >> 6) & 0x3F));
    out += char(0x80 | (character & 0x3F));
  } else {
    out += char(0xF0 | (character >> 18));
    out += char(0x80 | ((character >> 12) & 0x3F));
    out += char(0x80 | ((character >> 6) & 0x3F));
    out += char(0x80 | (character & 0x3F));
  }
}

}  // namespace

// Has an answer for every byte, since the table covers all 128 values from 0x80.
char32_t MacRomanToUnicode(unsigned char byte) {
  return byte < 0x80 ? char32_t(byte) : char32_t(UpperHalf[byte - 0x80]);
}

// Answers a byte value, or -1 when the set lacks the character. ASCII maps to itself, three
// look-alikes come next, and the rest is a linear search: 0x00E9 sits at index 14, giving 0x8E.
int UnicodeToMacRoman(char32_t character) {
  if (character < 0x80) return int(character);
  if (character == 0x03BC) return 0xB5;  // Greek mu, for the micro sign
  if (character == 0x2126) return 0xBD;  // ohm sign, for capital omega
  if (character == 0x0394) return 0xC6;  // Greek capital delta, for the increment sign
  for (int index = 0; index < 128; ++index)
    if (UpperHalf[index] == character) return 0x80 + index;
  return -1;
}

// Reads one character at position. On success both position and character are updated; on failure
// neither is touched, so the caller can still find the offending byte and decide how far to skip.
bool DecodeUtf8(std::string_view text, size_t& position, char32_t& character) {
  if (position >= text.size()) return false;
  const unsigned char lead = static_cast<unsigned char>(text[position]);
  int length = 0;
  char32_t value = 0;
  // The least value a sequence of this length may carry; anything smaller is an overlong form,
  // such as C0 80 for 0.
  char32_t smallest = 0;
  if (lead < 0x80) {
    character = lead;
    ++position;
    return true;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, smallest = 0x10000;
  } else {
    return false;
  }
  // Tested before the continuation bytes are read. Position is below the size here, so the
  // subtraction cannot wrap.
  if (text.size() - position < size_t(length)) return false;
  for (int index = 1; index < length; ++index) {
    const unsigned char next = static_cast<unsigned char>(text[position + index]);
    if ((next & 0xC0) != 0x80) return false;
    // Each byte adds 6 bits: E2 82 AC goes through 0x2 and 0x82 to 0x20AC.
    value = (value << 6) | (next & 0x3F);
  }
  if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
  character = value;
  position += length;
  return true;
}

std::string MacRomanToUtf8(std::string_view macRoman) {
  std::string out;
  out.reserve(macRoman.size());
  // The cast keeps bytes from 0x80 up from turning negative where char is signed.
  for (char byte : macRoman) AppendUtf8(out, MacRomanToUnicode(static_cast<unsigned char>(byte)));
  return out;
}

// Stops at the first malformed sequence or character without a Mac Roman byte. Then out holds the
// text converted so far and failedOffset, if given, the start of the failing character in utf8; on
// success failedOffset is left alone.
bool Utf8ToMacRoman(std::string_view utf8, std::string& out, size_t* failedOffset) {
  out.clear();
  size_t position = 0;
  while (position < utf8.size()) {
    const size_t start = position;
    char32_t character = 0;
    const int byte = DecodeUtf8(utf8, position, character) ? UnicodeToMacRoman(character) : -1;
    if (byte < 0) {
      if (failedOffset != nullptr) *failedOffset = start;
      return false;
    }
    out += char(byte);
  }
  return true;
}
