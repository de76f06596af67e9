// Length-prefixed texts to strings and back: null texts and buffers, and texts
// cut to the buffer they are written into.
#include "toolbox/pascal_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "toolbox/mac_roman.h"

namespace {

TEST(FromPascal, ReadsTheLengthByteAndNoMore) {
  // The 'd' lies past the stated length and must not be read.
  const unsigned char text[] = {3, 'a', 'b', 'c', 'd'};
  EXPECT_EQ(FromPascal(text), "abc");
  const unsigned char empty[] = {0, 'x'};
  EXPECT_EQ(FromPascal(empty), "");
  EXPECT_EQ(FromPascal(nullptr), "");
}

TEST(FromPascal, KeepsZeroBytesAndTheUpperHalf) {
  const unsigned char text[] = {3, 'a', 0, PiCharacter};
  // The explicit length 2 keeps the zero byte, at which a plain literal would end.
  EXPECT_EQ(FromPascal(text), std::string("a\0", 2) + char(PiCharacter));
}

struct CutCase {
  // The length written is the smallest of textLength, capacity - 1 and 255: a text of 5 with
  // capacity 4 gives 3, and 300 with capacity 400 gives 255.
  size_t textLength;
  size_t capacity;
  size_t written;  // the length byte written
};

class ToPascalCuts : public ::testing::TestWithParam<CutCase> {};

TEST_P(ToPascalCuts, WritesAtMostCapacityBytes) {
  const CutCase& cut = GetParam();
  std::string text;
  for (size_t i = 0; i < cut.textLength; ++i) text += char('a' + i % 26);
  // Larger than the longest text that can be written, so the byte checked after it is still inside
  // the buffer.
  unsigned char out[400];
  std::memset(out, 0xAA, sizeof out);
  ToPascal(text, out, cut.capacity);
  EXPECT_EQ(out[0], cut.written);
  EXPECT_EQ(FromPascal(out), text.substr(0, cut.written));
  // Nothing past the written text changes.
  EXPECT_EQ(out[1 + cut.written], 0xAA);
}

// Capacity 1 has room for the length byte alone, so the text comes out empty.
INSTANTIATE_TEST_SUITE_P(Texts, ToPascalCuts,
                         ::testing::Values(CutCase{0, 256, 0}, CutCase{5, 256, 5}, CutCase{255, 256, 255},
                                           CutCase{300, 256, 255}, CutCase{5, 4, 3}, CutCase{5, 6, 5}, CutCase{5, 1, 0},
                                           CutCase{300, 400, 255}));

TEST(ToPascal, DefaultCapacityIsAStr255) {
  Str255 out;
  ToPascal(std::string(300, 'x'), out);
  EXPECT_EQ(out[0], 255);
  EXPECT_EQ(FromPascal(out), std::string(255, 'x'));
}

TEST(ToPascal, LeavesANullBufferOrNoCapacityAlone) {
  ToPascal("abc", nullptr);
  ToPascal("abc", nullptr, 0);
  unsigned char out[4] = {0xAA, 0xAA, 0xAA, 0xAA};
  // With no capacity even the length byte must stay as it was.
  ToPascal("abc", out, 0);
  EXPECT_EQ(out[0], 0xAA);
  EXPECT_EQ(out[1], 0xAA);
}

}  // namespace
