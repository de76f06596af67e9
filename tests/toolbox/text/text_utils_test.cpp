// Decimal text of numbers: the limits of int32 and the platform's reading rules.
#include "toolbox/text_utils.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "toolbox/pascal_text.h"

namespace {

std::string NumberText(int32_t number) {
  Str255 out;
  // The filler shows up as a length of 170 if NumToString does not write the text.
  std::memset(out, 0xAA, sizeof out);
  NumToString(number, out);
  return FromPascal(out);
}

int32_t Number(const std::string& text) {
  Str255 in;
  ToPascal(text, in);
  // The starting value is none of the expected results, so a case that gives 0 proves that the
  // number was really written.
  int32_t number = 12345;
  StringToNum(in, &number);
  return number;
}

TEST(NumToString, WritesDecimalWithMinusSign) {
  // INT32_MIN is the hard case: its digits without the sign, 2147483648, do not fit in an int32_t.
  const struct {
    int32_t number;
    const char* text;
  } cases[] = {{0, "0"}, {7, "7"}, {-1, "-1"}, {210, "210"}, {INT32_MAX, "2147483647"}, {INT32_MIN, "-2147483648"}};
  for (const auto& c : cases) {
    EXPECT_EQ(NumberText(c.number), c.text);
    EXPECT_EQ(Number(c.text), c.number) << c.text;
  }
}

TEST(StringToNum, ReadsSignAndDigitsUntilAnyOtherCharacter) {
  // 4294967297 is 2^32 + 1: digits past the range are not refused, and the value wraps to 1.
  const struct {
    const char* text;
    int32_t number;
  } cases[] = {{"", 0}, {"+15", 15}, {"-0", 0}, {"12ab", 12}, {"3 4", 3}, {"-", 0}, {"4294967297", 1}};
  for (const auto& c : cases) EXPECT_EQ(Number(c.text), c.number) << c.text;
}

}  // namespace
