// The character set's fixed word layout and its operations.
#include "extension/formula/char_set.h"

#include <gtest/gtest.h>

// Pins which bit of which word a member takes, then checks ranges and union against a plain
// comparison for 0 to 255.
TEST(CharSet, MemberIsBitOfWordCountedFromTheTop) {
  CharSet set;
  set.Clear();
  set.Insert(0);
  // 17 / 16 = 1 selects words[15 - 1], and 17 % 16 = 1 selects bit 1, 0x0002.
  set.Insert(17);
  set.Insert(255);
  EXPECT_EQ(set.words[15], 0x0001);
  EXPECT_EQ(set.words[14], 0x0002);
  EXPECT_EQ(set.words[0], 0x8000);
  EXPECT_TRUE(set.Contains(17));
  EXPECT_FALSE(set.Contains(16));
  EXPECT_FALSE(set.Contains(256));
  EXPECT_FALSE(set.Contains(-1));
}

TEST(CharSet, RangeAndUnion) {
  CharSet digits, letters, both;
  digits.Clear();
  letters.Clear();
  digits.InsertRange('0', '9');
  letters.InsertRange('a', 'z');
  CharSet::Union(digits, letters, both);
  for (int v = 0; v < 256; ++v) {
    bool expected = (v >= '0' && v <= '9') || (v >= 'a' && v <= 'z');
    EXPECT_EQ(both.Contains(v), expected) << v;
  }
}
