// The clocks with a test clock and in counting mode; ticks follow microseconds.
#include "toolbox/clock.h"

#include <gtest/gtest.h>

namespace {

// Joins the two halves into one number. In counting mode each call uses up one reading.
uint64_t Read() {
  UnsignedWide value;
  Microseconds(&value);
  return (uint64_t(value.hi) << 32) | value.lo;
}

class Clocks : public testing::Test {
 protected:
  // The clock mode is shared by the whole process, so it is put back for the next test.
  void TearDown() override { UseRealClock(); }
};

TEST_F(Clocks, TicksAreSixtiethsOfTheTestClock) {
  const struct {
    uint64_t microseconds;
    uint32_t ticks;
  } cases[] = {{0, 0}, {16666, 0}, {16667, 1}, {1000000, 60}, {60000000, 3600}};
  // A tick is microseconds * 60 / 1000000, rounded down: 16666 gives 0.99996 and so 0, while 16667
  // gives 1.00002 and so 1.
  for (const auto& c : cases) {
    SetTestClock(c.microseconds);
    EXPECT_EQ(TickCount(), c.ticks) << c.microseconds;
    EXPECT_EQ(Read(), c.microseconds);
  }
}

TEST_F(Clocks, MicrosecondsSplitIntoHighAndLowWords) {
  SetTestClock(0x123456789ABull);
  UnsignedWide value;
  Microseconds(&value);
  EXPECT_EQ(value.hi, 0x123u);
  EXPECT_EQ(value.lo, 0x456789ABu);
}

TEST_F(Clocks, TickCountWrapsAt32Bits) {
  // The first microsecond of tick 2^32 + 60.
  SetTestClock((((uint64_t(1) << 32) + 60) * 1000000 + 59) / 60);
  // The full count 2^32 + 60 keeps only its low 32 bits.
  EXPECT_EQ(TickCount(), 60u);
}

TEST_F(Clocks, AdvanceMovesTheTestClock) {
  SetTestClock(1000);
  AdvanceTestClock(1000000);
  EXPECT_EQ(Read(), 1001000u);
  EXPECT_EQ(TickCount(), 60u);
}

TEST_F(Clocks, DelayAdvancesATestClockToTheStartOfTheTick) {
  SetTestClock(1000000 + 5000);  // tick 60, partway in
  uint32_t finalTicks = 0;
  // 1005000 microseconds is tick 60.3, so the target is tick 65. It starts at 65 * 1000000 / 60 =
  // 1083333.3, rounded up to 1083334.
  Delay(5, &finalTicks);
  EXPECT_EQ(finalTicks, 65u);
  EXPECT_EQ(TickCount(), 65u);
  EXPECT_EQ(Read(), 1083334u);  // the first microsecond of tick 65
  Delay(0, nullptr);
  EXPECT_EQ(TickCount(), 65u);
}

TEST_F(Clocks, CountingModeAnswersOneMoreEachReading) {
  SetTestClock(5000000);
  UseCountingMicroseconds(4000000000u);
  EXPECT_EQ(Read(), 4000000000u);
  EXPECT_EQ(Read(), 4000000001u);
  UnsignedWide value;
  Microseconds(&value);
  EXPECT_EQ(value.lo, 4000000002u);
  // 5000000 microseconds make 300 ticks; the three counted readings leave that unchanged.
  EXPECT_EQ(TickCount(), 300u);  // ticks keep following the clock
  UseRealClock();
  SetTestClock(7);
  EXPECT_EQ(Read(), 7u);  // counting ended with UseRealClock
  EXPECT_EQ(Read(), 7u);
}

TEST_F(Clocks, RealClockRunsAndDelayWaits) {
  UseRealClock();
  const uint64_t before = Read();
  const uint32_t startTick = TickCount();
  uint32_t finalTicks = 0;
  Delay(2, &finalTicks);
  EXPECT_GE(finalTicks - startTick, 2u);
  // Only one full tick is sure: the wait may begin just before a tick boundary, so that the first
  // of the two ticks passes almost at once.
  EXPECT_GE(Read() - before, 16667u);
}

}  // namespace
