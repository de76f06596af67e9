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
