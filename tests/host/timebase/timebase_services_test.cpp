// The timebase services and the host state as the extension calls them: the
// interval of every rate, the host's current rate and its rate word, the rate
// table, and the texts attached to channels.
#include <gtest/gtest.h>

#include <cstring>

#include "host/timebase/rate_table.h"
#include "host/timebase/timebase.h"
#include "tests/support/host_fixture.h"

namespace lumet {
namespace {

using TimebaseServicesTest = HostFixture;

struct RateCase {
  int16_t index;
  double samplesPerSecond;
};

// Indices run from 4 to 14 without a gap, which the check of the table position below relies on.
constexpr RateCase Rates[] = {{4, 100},    {5, 200},    {6, 400},    {7, 1000},    {8, 2000},   {9, 4000},
                              {10, 10000}, {11, 20000}, {12, 40000}, {13, 100000}, {14, 200000}};

TEST_F(TimebaseServicesTest, IntervalOfTheCurrentRateAndOfEveryRateOfTheTable) {
  TimebaseRef timebase = host::GetTimebase(1);
  ASSERT_NE(timebase, nullptr);
  for (const RateCase& rate : Rates) {
    host().Settings().rateIndex = rate.index;
    IntervalRecord current{}, listed{};
    host::TimebaseInfo(timebase, -1, &current);
    host::GetRateInfo(rate.index, 0, &listed);
    const double currentInterval = current.interval, listedInterval = listed.interval;  // packed fields
    // The comparison is exact: both services must give the same double as 1.0 divided by the rate,
    // not one nearby.
    EXPECT_EQ(currentInterval, 1.0 / rate.samplesPerSecond) << rate.index;
    EXPECT_EQ(listedInterval, 1.0 / rate.samplesPerSecond) << rate.index;
    EXPECT_EQ(host::TimebaseCurrent(timebase), rate.index);
    // Positions in the table count from 0, so index 4 sits at 0 and index 14 at 10.
    EXPECT_EQ(host::TimebaseIndex(timebase, rate.index), rate.index - 4);
    EXPECT_EQ(RateIndexForSamplesPerSecond(rate.samplesPerSecond), rate.index);
  }
  // 1500 lies between the rates of index 7 and index 8; a rate outside the table gets no index
  // rather than the nearest one.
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
  // Byte 2 holds the text's length and the characters follow from byte 3, so 258 bytes leave room
  // for 255 characters.
  record[2] = 3;
  std::memcpy(record + 3, "t*2", 3);
  host::AttachChannelText(position, 0, host::GetChannelRef(7), record, 0);
  host::RefreshChannels(1);

  const TimebaseState& state = TimebaseOf(host());
  // Stops the test here when channel 7 has no comment, since the at() calls below would throw.
  ASSERT_EQ(state.comments.count(7), 1u);
  EXPECT_EQ(state.comments.at(7).text, "t*2");
  EXPECT_EQ(state.comments.at(7).timebaseIndex, 5);
  EXPECT_EQ(state.comments.at(7).traceFactor, 1);
  EXPECT_EQ(state.refreshCount, 1);
}

// The host records are packed: their doubles are read as values (+field), never
// bound to a reference at a misaligned address.
TEST_F(TimebaseServicesTest, HostStateCarriesTheCurrentInterval) {
  struct Case {
    int16_t rateIndex;
    double interval;
  } cases[] = {{4, 0.01}, {8, 1.0 / 2000}, {14, 1.0 / 200000}};
  for (const Case& c : cases) {
    host().Settings().rateIndex = c.rateIndex;
    IntervalRecord record;
    // Filled with a nonzero pattern, so an interval the service left unwritten cannot pass for a
    // right one.
    std::memset(&record, 0xAB, sizeof record);
    host::GetHostState(&record);
    EXPECT_DOUBLE_EQ(+record.interval, c.interval);
    EXPECT_EQ(host::HostWord(record.interval, 100), c.rateIndex);
  }
  EXPECT_EQ(host::HostWord(1.0 / 1000, 100), 7);
  // An interval of zero belongs to no rate and gives the lowest index, 4.
  EXPECT_EQ(host::HostWord(0.0, 100), 4);
  // With 99 as the second argument the answer is 0, though the same interval gives 7 with 100.
  EXPECT_EQ(host::HostWord(1.0 / 1000, 99), 0);
}

TEST(RateTable, IndicesFourToFourteen) {
  const double rates[] = {100, 200, 400, 1e3, 2e3, 4e3, 1e4, 2e4, 4e4, 1e5, 2e5};
  for (int16_t index = 4; index <= 14; ++index) {
    EXPECT_EQ(lumet::RateForIndex(index).samplesPerSecond, rates[index - 4]);
    EXPECT_EQ(lumet::RateIndexForInterval(1 / rates[index - 4]), index);
  }
  // Indices outside 4 to 14 take the nearest end: 2 reads as 4 with 100 samples per second, 30 as
  // 14 with 200000.
  EXPECT_EQ(lumet::RateForIndex(2).samplesPerSecond, 100);
  EXPECT_EQ(lumet::RateForIndex(30).samplesPerSecond, 2e5);
}
}  // namespace
}  // namespace lumet
