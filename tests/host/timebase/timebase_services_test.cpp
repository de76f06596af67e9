#include <cstring>

#include "tests/support/host_fixture.h"
#include "host/timebase/rate_table.h"
#include "host/timebase/timebase.h"

namespace lumet {
namespace {

using TimebaseServicesTest = HostFixture;

struct RateCase {
  int16_t index;
  double samplesPerSecond;
};

constexpr RateCase Rates[] = {{4, 100},    {5, 200},     {6, 400},     {7, 1000},     {8, 2000},     {9, 4000},
                              {10, 10000}, {11, 20000},  {12, 40000},  {13, 100000},  {14, 200000}};

TEST_F(TimebaseServicesTest, IntervalOfTheCurrentRateAndOfEveryRateOfTheTable) {
  TimebaseRef timebase = host::GetTimebase(1);
  ASSERT_NE(timebase, nullptr);
  for (const RateCase& rate : Rates) {
    host().Settings().rateIndex = rate.index;
    IntervalRecord current{}, listed{};
    host::TimebaseInfo(timebase, -1, &current);
    host::GetRateInfo(rate.index, 0, &listed);
    const double currentInterval = current.interval, listedInterval = listed.interval;  // packed fields
    EXPECT_EQ(currentInterval, 1.0 / rate.samplesPerSecond) << rate.index;
    EXPECT_EQ(listedInterval, 1.0 / rate.samplesPerSecond) << rate.index;
    EXPECT_EQ(host::TimebaseCurrent(timebase), rate.index);
    EXPECT_EQ(host::TimebaseIndex(timebase, rate.index), rate.index - 4);
    EXPECT_EQ(RateIndexForSamplesPerSecond(rate.samplesPerSecond), rate.index);
  }
  EXPECT_EQ(RateIndexForSamplesPerSecond(1500), std::nullopt);
  EXPECT_EQ(HostSettings{}.rateIndex, DefaultRateIndex);
  EXPECT_EQ(RateForIndex(DefaultRateIndex).samplesPerSecond, 2000);
}

TEST_F(TimebaseServicesTest, AttachedTextsBecomeTheChannelsCommentsAndTheQueryAnswerIsTheTests) {
  TimebaseRef timebase = host::GetTimebase(1);
  TimebaseOf(host()).queryAnswer = 39;
  EXPECT_EQ(host::TimebaseQuery(timebase, 3), 39);

  const int16_t position[2] = {5, 1};
  uint8_t record[258] = {};
  record[2] = 3;
  std::memcpy(record + 3, "t*2", 3);
  host::AttachChannelText(position, 0, host::GetChannelRef(7), record, 0);
  host::RefreshChannels(1);

  const TimebaseState& state = TimebaseOf(host());
  ASSERT_EQ(state.comments.count(7), 1u);
  EXPECT_EQ(state.comments.at(7).text, "t*2");
  EXPECT_EQ(state.comments.at(7).timebaseIndex, 5);
  EXPECT_EQ(state.comments.at(7).traceFactor, 1);
  EXPECT_EQ(state.refreshCount, 1);
}

}  // namespace
}  // namespace lumet
