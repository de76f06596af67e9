// The alert sound is counted, so code that beeps can be checked.
#include "toolbox/system.h"

#include <gtest/gtest.h>

TEST(SysBeep, EachCallIsCounted) {
  ResetBeepCount();
  SysBeep(1);
  SysBeep(30);
  EXPECT_EQ(BeepCount(), 2u);
  ResetBeepCount();
  EXPECT_EQ(BeepCount(), 0u);
}

TEST(BitAnd, KeepsTheBitsSetInBoth) {
  struct Case {
    int32_t a, b, both;
  } cases[] = {{0x0F0F, 0x00FF, 0x000F},
               {-1, 0x12345678, 0x12345678},
               {int32_t(0x80000000), -1, int32_t(0x80000000)},
               {0x5555, 0x2AAA, 0}};
  for (const Case& c : cases) EXPECT_EQ(BitAnd(c.a, c.b), c.both) << c.a << " & " << c.b;
}
