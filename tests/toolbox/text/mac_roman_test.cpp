// UTF-8 and Mac OS Roman both ways, checked against the C library's own
// MACINTOSH converter for every byte.
#include "toolbox/mac_roman.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace {

struct Pair {
  std::string utf8;
  std::string macRoman;
};

const Pair Pairs[] = {
    {"2*π*t", std::string("2*") + char(PiCharacter) + "*t"},
    {"∏", std::string(1, char(ProductCharacter))},
    {"1\u00A0000", std::string("1") + char(NoBreakSpace) + "000"},
    {"Settings…", "Settings\xC9"},
    {"°C",
     "\xA1"
     "C"},
    {"µV", "\xB5V"},
    {"éèêëàäöüñç", "\x8E\x8F\x90\x91\x88\x8A\x9A\x9F\x96\x8D"},
    {"“x”", "\xD2x\xD3"},
    {"€", "\xDB"},
    {"plain ASCII ~", "plain ASCII ~"},
    {"", ""},
};

TEST(MacRoman, ConvertsBothWays) {
  for (const Pair& pair : Pairs) {
    std::string out;
    EXPECT_TRUE(Utf8ToMacRoman(pair.utf8, out)) << pair.utf8;
    EXPECT_EQ(out, pair.macRoman) << pair.utf8;
    EXPECT_EQ(MacRomanToUtf8(pair.macRoman), pair.utf8);
  }
}

TEST(MacRoman, NamedBytesAreTheSetsPiProductAndNoBreakSpace) {
  EXPECT_EQ(MacRomanToUnicode(PiCharacter), U'\u03C0');
  EXPECT_EQ(MacRomanToUnicode(ProductCharacter), U'\u220F');
  EXPECT_EQ(MacRomanToUnicode(NoBreakSpace), U'\u00A0');
}

TEST(MacRoman, LookAlikeLettersMapToTheSetsSigns) {
  std::string out;
  EXPECT_TRUE(Utf8ToMacRoman("\u03BC\u2126\u0394", out));
  EXPECT_EQ(out, "\xB5\xBD\xC6");
}

struct Failure {
  std::string utf8;
  size_t offset;
};

TEST(MacRoman, ReportsWhereConversionFails) {
  const Failure failures[] = {
      {"ab☃cd", 2},          // no Mac OS Roman form
      {"x²", 1},             // superscript two is not in the set
      {"ok\xFFno", 2},       // not UTF-8
      {"ok\xC3", 2},         // truncated sequence
      {"\xC0\xAF", 0},       // overlong form of '/'
      {"a\xED\xA0\x80", 1},  // a surrogate
      {"πx\xE2\x82", 3},     // truncated after valid text
  };
  for (const Failure& failure : failures) {
    std::string out;
    size_t offset = 999;
    EXPECT_FALSE(Utf8ToMacRoman(failure.utf8, out, &offset)) << failure.utf8;
    EXPECT_EQ(offset, failure.offset) << failure.utf8;
  }
}

TEST(MacRoman, EveryByteRoundTripsAndMatchesTheSystemConverter) {
  iconv_t converter = iconv_open("UTF-8", "MACINTOSH");
  ASSERT_NE(converter, iconv_t(-1));
  for (int byte = 0; byte < 256; ++byte) {
    const std::string single(1, char(byte));
    const std::string utf8 = MacRomanToUtf8(single);
    std::string back;
    EXPECT_TRUE(Utf8ToMacRoman(utf8, back)) << byte;
    EXPECT_EQ(back, single) << byte;
    // Two bytes where the C library keeps older choices: the maker's logo (a
    // private-use character) and the increment sign, which it reads as Greek Delta.
    if (byte == 0xF0 || byte == 0xC6) continue;
    char input = char(byte);
    char* in = &input;
    size_t inLeft = 1;
    char output[8];
    char* outPtr = output;
    size_t outLeft = sizeof output;
    ASSERT_NE(iconv(converter, &in, &inLeft, &outPtr, &outLeft), size_t(-1)) << byte;
    EXPECT_EQ(utf8, std::string(output, outPtr - output)) << "byte " << byte;
  }
  iconv_close(converter);
}

}  // namespace
