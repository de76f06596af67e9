// Conversion between UTF-8 and Mac OS Roman, the character set of every text the
// toolbox and the extension handle (π is 0xB9, ∏ 0xB8, no-break space 0xCA).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The Mac OS Roman bytes that formulas and number texts give a meaning of their own.
constexpr uint8_t PiCharacter = 0xB9;       // π
constexpr uint8_t ProductCharacter = 0xB8;  // ∏
constexpr uint8_t NoBreakSpace = 0xCA;      // a blank wherever numbers are read

// Every Mac OS Roman byte has a Unicode character, so this always succeeds.
std::string MacRomanToUtf8(std::string_view macRoman);

// Converts UTF-8 text; false when the text is not valid UTF-8 or holds a
// character Mac OS Roman lacks. Then out holds the text converted up to that
// point and failedOffset (if given) the byte offset of the offending sequence.
bool Utf8ToMacRoman(std::string_view utf8, std::string& out, size_t* failedOffset = nullptr);

// One character: its Mac OS Roman byte, or -1 when there is none. Besides the
// set's own characters, the Greek small mu (U+03BC) gives the micro sign, the
// ohm sign (U+2126) the capital omega and Greek capital delta (U+0394) the
// increment sign.
int UnicodeToMacRoman(char32_t character);

// The Unicode character of a Mac OS Roman byte.
char32_t MacRomanToUnicode(unsigned char byte);

// Decodes the UTF-8 sequence at text[position]: on success the character is in
// character and position moves past it; false (position unchanged) for a
// malformed, overlong, surrogate or truncated sequence.
bool DecodeUtf8(std::string_view text, size_t& position, char32_t& character);
