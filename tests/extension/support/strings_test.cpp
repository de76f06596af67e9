// The length-prefixed string routines: their limits, aliasing and comparisons.
#include "extension/support/strings.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "lumet/host_records.h"
#include "toolbox/mac_roman.h"

namespace {

// Inputs are made from plain text with StringFromText, passed through a string routine and turned
// back by Text, which takes the count from byte 0 and ignores whatever follows the counted
// characters. Where a routine is given a capacity, a GuardedBuffer receives the output and shows
// whether bytes beyond it changed. A capacity counts the length byte too, so n bytes hold n - 1
// characters, and 256 bytes hold the longest string. PinValue, the one routine here without
// strings, is checked on plain numbers.
std::string Text(ConstStr255Param s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }
std::string Repeated(char c, size_t n) { return std::string(n, c); }

// A destination with guard bytes after the given capacity, to catch overlong writes.
struct GuardedBuffer {
  // No text written to a guarded buffer in these tests contains this byte, so an overrunning
  // character changes it.
  static constexpr uint8_t Guard = 0xA5;
  explicit GuardedBuffer(int capacity) : capacity(capacity) { std::memset(bytes, Guard, sizeof bytes); }
  // Looks at the bytes from capacity to the end; with capacity 0 the whole array is guard. The
  // capacity must not be negative, as it is converted to an unsigned start index.
  bool GuardIntact() const {
    for (size_t i = size_t(capacity); i < sizeof bytes; ++i)
      if (bytes[i] != Guard) return false;
    return true;
  }
  int capacity;
  // Leaves 44 guard bytes behind the largest capacity used, 256.
  uint8_t bytes[300];
};

TEST(ConcatStrings, CutsAt255KeepingTheFirstWholeAndTheStartOfTheSecond) {
  const auto a = StringFromText(Repeated('a', 200));
  // The change of letter shows where the cut falls: after 200 characters 55 are left, which take
  // the 45 'b' and 10 of the 'c'.
  const auto b = StringFromText(Repeated('b', 45) + Repeated('c', 55));
  Str255Value out;
  ConcatStrings(out, a, b);
  EXPECT_EQ(Text(out), Repeated('a', 200) + Repeated('b', 45) + Repeated('c', 10));
}

// 255 characters leave no room, so the other three inputs add nothing.
TEST(ConcatStrings4, FirstInputOfFullLengthStandsAlone) {
  const auto full = StringFromText(Repeated('x', 255));
  const auto more = StringFromText("more");
  Str255Value out;
  ConcatStrings4(out, full, more, more, more);
  EXPECT_EQ(Text(out), Repeated('x', 255));
}

TEST(ConcatStrings4, JoinsInOrderAndTreatsNullAsEmpty) {
  Str255Value out;
  ConcatStrings4(out, StringFromText("a"), nullptr, StringFromText("bc"), StringFromText("d"));
  EXPECT_EQ(Text(out), "abcd");
}

TEST(ConcatStrings, AppendsInPlace) {
  auto x = StringFromText("Time");
  ConcatStrings(x, x, StringFromText(" (s)"));
  EXPECT_EQ(Text(x), "Time (s)");
}

// Copying "hello " into the output first would overwrite "world" before it was read.
TEST(ConcatStrings, OutputMayBeTheSecondInput) {
  auto x = StringFromText("world");
  ConcatStrings(x, StringFromText("hello "), x);
  EXPECT_EQ(Text(x), "hello world");
}

TEST(ConcatStrings, FullInPlaceJoinStaysAt255) {
  auto x = StringFromText(Repeated('q', 250));
  // The output is also all four inputs. The first gives 250 characters, the second the 5 that
  // still fit, and the length must not be taken again from the growing output.
  ConcatStrings4(x, x, x, x, x);
  EXPECT_EQ(Text(x), Repeated('q', 255));
}

struct CapacityCase {
  int32_t capacity;       // as passed
  int effectiveCapacity;  // bytes that may be written
  std::string expected;
};

class ConcatCapacity : public testing::TestWithParam<CapacityCase> {};

TEST_P(ConcatCapacity, WritesNoMoreThanItsCapacity) {
  const auto& c = GetParam();
  GuardedBuffer buffer(c.effectiveCapacity);
  ConcatStringsWithCapacity(buffer.bytes, c.capacity, StringFromText("abcdef"), StringFromText("ghij"));
  // With no capacity not even the length byte may be written, so byte 0 is still guard and cannot
  // be read as a length.
  if (c.effectiveCapacity > 0) {
    EXPECT_EQ(Text(buffer.bytes), c.expected);
  }
  EXPECT_TRUE(buffer.GuardIntact());
}

// Capacity 5 leaves 4 characters, "abcd"; 7 holds the first input exactly; 8 adds one character of
// the second. Zero and negative capacities write nothing, and 400 counts as 256.
INSTANTIATE_TEST_SUITE_P(Capacities, ConcatCapacity,
                         testing::Values(CapacityCase{0, 0, ""}, CapacityCase{-5, 0, ""}, CapacityCase{1, 1, ""},
                                         CapacityCase{5, 5, "abcd"}, CapacityCase{7, 7, "abcdef"},
                                         CapacityCase{8, 8, "abcdefg"}, CapacityCase{11, 11, "abcdefghij"},
                                         CapacityCase{400, 256, "abcdefghij"}));

TEST(ConcatStringsWithCapacity, FullInputsNeverPassTheBuffer) {
  GuardedBuffer buffer(256);
  const auto full = StringFromText(Repeated('z', 255));
  // The inputs total 1020 characters and the stated capacity is 1000, so only the 255 limit of the
  // length byte keeps the output within 256 bytes.
  ConcatStringsWithCapacity(buffer.bytes, 1000, full, full, full, full);
  EXPECT_EQ(Text(buffer.bytes), Repeated('z', 255));
  EXPECT_TRUE(buffer.GuardIntact());
}

// 30 characters go into a field for 25: the 20 'u' and "VWXYZ" stay, the digits are dropped.
TEST(CopyStringBounded, CutsAUnitsTextToItsField) {
  GuardedBuffer buffer(MaxUnitsLength + 1);
  CopyStringBounded(buffer.bytes, StringFromText(Repeated('u', 20) + "VWXYZ01234"), MaxUnitsLength + 1);
  EXPECT_EQ(Text(buffer.bytes), Repeated('u', 20) + "VWXYZ");
  EXPECT_TRUE(buffer.GuardIntact());
}

TEST(CopyStringBounded, KeepsATextThatFitsWhole) {
  GuardedBuffer buffer(MaxUnitsLength + 1);
  CopyStringBounded(buffer.bytes, StringFromText(Repeated('u', MaxUnitsLength)), MaxUnitsLength + 1);
  EXPECT_EQ(Text(buffer.bytes), Repeated('u', MaxUnitsLength));
  EXPECT_TRUE(buffer.GuardIntact());
}

TEST(CopyStringBounded, RangeTextField) {
  GuardedBuffer buffer(11);
  // 11 bytes hold 10 characters, so the last digit is cut off; the number is not rounded.
  CopyStringBounded(buffer.bytes, StringFromText("-1234.56789"), 11);
  EXPECT_EQ(Text(buffer.bytes), "-1234.5678");
  EXPECT_TRUE(buffer.GuardIntact());
}

TEST(CopyString, CopiesLengthAndCharacters) {
  // One length byte and five characters: the copy may write no more than the string itself takes.
  GuardedBuffer buffer(6);
  CopyString(buffer.bytes, StringFromText("hello"));
  EXPECT_EQ(Text(buffer.bytes), "hello");
  EXPECT_TRUE(buffer.GuardIntact());
}

// The expected value is the exact difference, not just its sign.
struct CompareCase {
  std::string a;
  std::string b;
  int expected;
};

class CompareStringsCases : public testing::TestWithParam<CompareCase> {};

TEST_P(CompareStringsCases, Difference) {
  const auto& c = GetParam();
  EXPECT_EQ(CompareStrings(StringFromText(c.a), StringFromText(c.b)), c.expected);
}

// The first differing characters decide, as in 'n' - 'b' for "tan" and "tab". If one text begins
// with the other, the lengths are subtracted: 3 - 4 for "sin" and "sinh", 3 - 0 for "exp" and the
// empty text.
INSTANTIATE_TEST_SUITE_P(Pairs, CompareStringsCases,
                         testing::Values(CompareCase{"sin", "sinh", -1}, CompareCase{"tan", "tab", 'n' - 'b'},
                                         CompareCase{"cos", "cos", 0}, CompareCase{"", "", 0},
                                         CompareCase{"exp", "", 3},
                                         // Characters compare as unsigned bytes: pi is above 'p'.
                                         CompareCase{std::string(1, char(PiCharacter)), "p", PiCharacter - 'p'}));

struct PinCase {
  int32_t value, low, high, expected;
};

class PinValueCases : public testing::TestWithParam<PinCase> {};

TEST_P(PinValueCases, Pins) {
  const auto& c = GetParam();
  EXPECT_EQ(PinValue(c.value, c.low, c.high), c.expected);
}

// The extreme values would overflow if the limits were checked by subtracting. With crossed limits
// the upper one is tested first: for low 5 and high 1, the value 3 is above 1 and gives 1, while 0
// is not and gives 5.
INSTANTIATE_TEST_SUITE_P(Values, PinValueCases,
                         testing::Values(PinCase{7, 1, 5, 5}, PinCase{0, 1, 5, 1}, PinCase{3, 1, 5, 3},
                                         PinCase{5, 1, 5, 5}, PinCase{1, 1, 5, 1}, PinCase{INT32_MIN, -3, 3, -3},
                                         PinCase{INT32_MAX, -3, 3, 3},
                                         // low > high: above high gives high, anything else low.
                                         PinCase{9, 5, 1, 1}, PinCase{3, 5, 1, 1}, PinCase{0, 5, 1, 5},
                                         PinCase{1, 5, 1, 5}));

TEST(TypeCodeText, SpellsTheCodeMostSignificantByteFirst) {
  EXPECT_EQ(Text(TypeCodeText(FourCharCode("MENU"))), "MENU");
  EXPECT_EQ(Text(TypeCodeText(FourCharCode("STR#"))), "STR#");
}

TEST(NumberText, DecimalWithMinusSign) {
  EXPECT_EQ(Text(NumberText(0)), "0");
  EXPECT_EQ(Text(NumberText(210)), "210");
  EXPECT_EQ(Text(NumberText(-42)), "-42");
  EXPECT_EQ(Text(NumberText(INT32_MAX)), "2147483647");
  // The smallest value has no positive counterpart in 32 bits, so its digits cannot be had by
  // simply negating it.
  EXPECT_EQ(Text(NumberText(INT32_MIN)), "-2147483648");
}

TEST(StringFromText, CutsAt255) {
  EXPECT_EQ(Text(StringFromText(Repeated('s', 300))), Repeated('s', 255));
  EXPECT_EQ(StringFromText("").Length(), 0);
}

}  // namespace
