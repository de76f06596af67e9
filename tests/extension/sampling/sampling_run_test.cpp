/*
 * Drives a sampling run through ControlSampling and GetSamples and checks the counters, the
 * delivered rows and what reaches the host. A run starts with the set-up code, which zeroes the
 * counters and gives each switched-on channel its program; fetches then continue from
 * samplesGenerated. A host-paced fetch delivers the rows asked for, while a tick-paced one is
 * limited by the rows due since the start tick on the test clock. Fetch fills the buffer with -7
 * beforehand, so an untouched -7 shows where writing stopped. The lock and unlock codes bracket a
 * run, and unlocking hands the formulas to the host when sendFormulas is set.
 */
#include "tests/extension/sampling/sampling_fixture.h"

namespace {

using SamplingRunTest = SamplingFixture;

TEST_F(SamplingRunTest, SetUpTakesTheIntervalFromTheHostsTimebaseAndResetsTheCounters) {
  SwitchOn(1, "t");
  // Nonzero beforehand, so that the reset by the set-up shows.
  Data().samplesGenerated = 77;
  Data().samplesDue = 99;
  SetUpRun(7, true);  // 1000 samples per second
  EXPECT_EQ(Data().sampleInterval, 0.001);
  // About 16.67 rows per tick. The comparison is exact, so the expected value repeats both
  // divisions in this order.
  EXPECT_EQ(Data().samplesPerTick, (1.0 / 0.001) / 60.0);
  EXPECT_EQ(Data().samplesGenerated, 0);
  EXPECT_EQ(Data().samplesDue, 0);
  EXPECT_EQ(Data().hostPaced, 1);
  // SwitchOn stores just the text; the program comes from the set-up.
  EXPECT_NE(Channel(1).program, nullptr);
  EXPECT_EQ(Channel(1).scale, 0.9765625);

  ControlSampling(int16_t(SamplingControl::SetUp), 2, record_);  // bit 0 clear: paced by ticks
  EXPECT_EQ(Data().hostPaced, 0);
}

TEST_F(SamplingRunTest, TickPacedCallSixtyTicksInAtOneMillisecondHasAThousandRowsDue) {
  SwitchOn(1, "t");
  SetUpRun(7, false);
  // The start tick is taken before the clock moves, as the rows due are counted from it.
  const uint32_t start = TickCount();
  AdvanceTestClock(1000000);  // 60 ticks
  std::vector<float> values;
  // The call accepts 300 rows, and the other 700 of the 1000 stay due for the next one.
  EXPECT_EQ(Fetch(300, values, start), 300);
  EXPECT_EQ(Data().samplesDue, 1000);
  EXPECT_EQ(Fetch(16000, values, start), 700);  // the due count is measured from the start again
  // The second call goes on at row 300, so its first value belongs to t = 0.3 and its last, row
  // 999, to t = 0.999.
  EXPECT_EQ(values[0], Delivered(300 * 0.001));
  EXPECT_EQ(values[699], Delivered(999 * 0.001));
  EXPECT_EQ(values[700], -7.0f);
  EXPECT_EQ(Fetch(16000, values, start), 0);  // nothing due
  EXPECT_EQ(values[0], -7.0f);
  EXPECT_EQ(Data().samplesGenerated, 1000);
}

TEST_F(SamplingRunTest, RowsHoldTheEnabledChannelsInOrderAtEachRowsTime) {
  SwitchOn(1, "t");
  // Channel 2 stays off and leaves no gap: the values run 1, 3, 1, 3, two to a row.
  SwitchOn(3, "10+t");
  Channel(3).top = 20.0;
  Channel(3).bottom = 0.0;  // scale 1.953125 / 20, offset 10
  SetUpRun(7, true);
  std::vector<float> values;
  ASSERT_EQ(Fetch(3, values), 3);
  const double scale3 = 1.953125 / 20.0;
  // The sums are written out, not shortened to 0.001, because 10 + 0.001 - 10 rounds in double
  // precision and the delivered value carries that rounding.
  const std::vector<float> expected = {Delivered(0.0),   float((10.0 - 10.0) * scale3),
                                       Delivered(0.001), float((10.0 + 0.001 - 10.0) * scale3),
                                       Delivered(0.002), float((10.0 + 0.002 - 10.0) * scale3)};
  EXPECT_EQ(std::vector<float>(values.begin(), values.begin() + 6), expected);
  EXPECT_EQ(values[6], -7.0f);
  EXPECT_EQ(Data().samplesGenerated, 3);
}

TEST_F(SamplingRunTest, ChannelsAboveTheHostsCountAreNeverSampled) {
  Data().channelCount = 2;
  SwitchOn(1, "1");
  // Switched on but above channelCount, so a row holds one value and two rows fill just values[0]
  // and values[1].
  SwitchOn(3, "0.5");
  SetUpRun(8, true);
  std::vector<float> values;
  ASSERT_EQ(Fetch(2, values), 2);
  EXPECT_EQ(values[0], Delivered(1.0));
  EXPECT_EQ(values[1], Delivered(1.0));
  EXPECT_EQ(values[2], -7.0f);
}

struct DueCase {
  bool hostPaced;
  int16_t count;   // the most rows the call accepts
  uint32_t ticks;  // tick-paced: ticks since the start (100 samples per second: 5/3 rows per tick)
  int16_t result;  // -1: overrun
};

class SamplingOverrunTest : public SamplingFixture, public ::testing::WithParamInterface<DueCase> {};

// The limit applies to the rows due, not to the rows the call accepts: with 9601 ticks gone, a
// tick-paced call for 5 rows is an overrun as well.
TEST_P(SamplingOverrunTest, MoreThanSixteenThousandRowsDueIsAnOverrun) {
  const DueCase c = GetParam();
  SwitchOn(1, "t");
  SetUpRun(4, c.hostPaced);
  const uint32_t start = TickCount();
  // The clock counts microseconds. 9601 ticks come to 160016666.67, which the division cuts to
  // 160016666, just short of the tick; the added 1 gets past it.
  AdvanceTestClock(uint64_t(c.ticks) * 1000000 / 60 + 1);
  std::vector<float> values;
  EXPECT_EQ(Fetch(c.count, values, start), c.result);
  // An overrun writes no value and counts no row.
  if (c.result < 0) {
    EXPECT_EQ(values[0], -7.0f);
    EXPECT_EQ(Data().samplesGenerated, 0);
  } else {
    // With one channel on, row and value index agree; for 16000 rows the last one lies at t =
    // 159.99.
    EXPECT_EQ(values[size_t(c.result) - 1], Delivered((c.result - 1) * 0.01));
    EXPECT_EQ(values[size_t(c.result)], -7.0f);
    EXPECT_EQ(Data().samplesGenerated, c.result);
  }
}

// 9600 ticks at 100 samples per second are exactly 16000 rows; 9601 are 16001.67, rounded to 16002.
INSTANTIATE_TEST_SUITE_P(Pacing, SamplingOverrunTest,
                         ::testing::Values(DueCase{true, 16000, 0, 16000}, DueCase{true, 16001, 0, -1},
                                           DueCase{false, 16500, 9600, 16000}, DueCase{false, 16500, 9601, -1},
                                           DueCase{false, 5, 9601, -1}));

TEST_F(SamplingRunTest, ATickPacedRunOnceBehindStaysBehindUntilTheNextSetUp) {
  SwitchOn(1, "t");
  SetUpRun(4, false);
  const uint32_t start = TickCount();
  AdvanceTestClock(9601ull * 1000000 / 60 + 1);
  std::vector<float> values;
  EXPECT_EQ(Fetch(100, values, start), -1);
  // The failed call consumed nothing, so the same backlog is still due and fails again.
  EXPECT_EQ(Fetch(100, values, start), -1);
  SetUpRun(4, false);
  // The set-up zeroed the counters and the start tick is now, so no row is due yet.
  EXPECT_EQ(Fetch(100, values, TickCount()), 0);
}

TEST_F(SamplingRunTest, ADueCountBeyondThirtyTwoBitsIsAnOverrunNotAWrappedCount) {
  SwitchOn(1, "t");
  SetUpRun(14, false);  // 200 000 samples per second: 2^31 rows in under three hours
  const uint32_t start = TickCount();
  // 11000 seconds at 200000 rows make 2.2e9 rows, above 2^31 - 1. Wrapped to 32 bits the count
  // would be negative and would slip under the limit of 16000.
  AdvanceTestClock(11000ull * 1000000);
  std::vector<float> values;
  EXPECT_EQ(Fetch(100, values, start), -1);
  EXPECT_EQ(Data().samplesGenerated, 0);
}

TEST_F(SamplingRunTest, LockAndUnlockCoverTheEnabledProgramsOfTheSpan) {
  SwitchOn(1, "t");
  SwitchOn(2, "t");
  SetUpRun(8, true);
  // Switched off after the set-up, so the channel still owns a program but must not have it
  // locked.
  Channel(2).enabled = 0;  // a program left from an earlier run stays as it is
  ControlSampling(int16_t(SamplingControl::LockPrograms), 0, record_);
  EXPECT_TRUE(host().Heap().IsLocked(Channel(1).program));
  EXPECT_FALSE(host().Heap().IsLocked(Channel(2).program));
  ControlSampling(int16_t(SamplingControl::UnlockPrograms), 0, record_);
  EXPECT_FALSE(host().Heap().IsLocked(Channel(1).program));
}

TEST_F(SamplingRunTest, UnlockWithoutSendFormulasHandsNothingOver) {
  SwitchOn(1, "t");
  SetUpRun(8, true);
  ControlSampling(int16_t(SamplingControl::LockPrograms), 0, record_);
  ControlSampling(int16_t(SamplingControl::UnlockPrograms), 0, record_);
  EXPECT_TRUE(lumet::TimebaseOf(host()).comments.empty());
  EXPECT_EQ(lumet::TimebaseOf(host()).refreshCount, 0);
}

TEST_F(SamplingRunTest, OtherCodesChangeNothing) {
  SwitchOn(1, "t");
  SetUpRun(8, true);
  // Locked first, so that a code wrongly taken for the unlock code would be noticed.
  ControlSampling(int16_t(SamplingControl::LockPrograms), 0, record_);
  std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(*record_),
                              reinterpret_cast<uint8_t*>(*record_) + sizeof(LocalDataType));
  for (int16_t code : {0, 299, 303, -302}) ControlSampling(code, 1, record_);
  std::vector<uint8_t> after(reinterpret_cast<uint8_t*>(*record_),
                             reinterpret_cast<uint8_t*>(*record_) + sizeof(LocalDataType));
  EXPECT_EQ(before, after);
  // The lock belongs to the heap, not to the record's bytes, so the comparison above cannot show
  // it.
  EXPECT_TRUE(host().Heap().IsLocked(Channel(1).program));
  ControlSampling(int16_t(SamplingControl::UnlockPrograms), 0, record_);
}

// The two steps lie between these answers: 40 and 100 give a factor of 20, 39 gives 1 and 19 gives
// 0.
struct FactorCase {
  int16_t queryAnswer;
  int16_t factor;
};

class FormulaHandoverTest : public SamplingFixture, public ::testing::WithParamInterface<FactorCase> {};

TEST_P(FormulaHandoverTest, EachEnabledChannelsFormulaReachesTheHostWithTheTimebasePosition) {
  SwitchOn(1, "t");
  SwitchOn(4, "sin(2*t)");
  SwitchOn(20, "t");  // beyond channelCount 16
  Data().sendFormulas = 1;
  // The answer must be in place before the run that asks for it.
  lumet::TimebaseOf(host()).queryAnswer = GetParam().queryAnswer;
  SetUpRun(9, true);
  ControlSampling(int16_t(SamplingControl::LockPrograms), 0, record_);
  ControlSampling(int16_t(SamplingControl::UnlockPrograms), 0, record_);

  const lumet::TimebaseState& timebase = lumet::TimebaseOf(host());
  ASSERT_EQ(timebase.comments.size(), 2u);
  EXPECT_EQ(timebase.comments.at(1).text, "t");
  EXPECT_EQ(timebase.comments.at(4).text, "sin(2*t)");
  for (const auto& [channel, comment] : timebase.comments) {
    // The timebase index handed over is the host's rate index less four, here 5 for rate 9.
    EXPECT_EQ(comment.timebaseIndex, 9 - 4) << channel;
    EXPECT_EQ(comment.traceFactor, GetParam().factor) << channel;
  }
  // One refresh for the whole handover, not one per channel.
  EXPECT_EQ(timebase.refreshCount, 1);
  EXPECT_FALSE(host().Heap().IsLocked(Channel(1).program));
}

INSTANTIATE_TEST_SUITE_P(QueryAnswers, FormulaHandoverTest,
                         ::testing::Values(FactorCase{100, 20}, FactorCase{40, 20}, FactorCase{39, 1},
                                           FactorCase{19, 0}));

}  // namespace
