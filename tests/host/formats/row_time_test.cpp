// Row times written row after row, as the CSV writer asks for them, are the
// texts each row has on its own.
#include "host/formats/row_time.h"

#include <gtest/gtest.h>

#include <string>

#include "host/timebase/rate_table.h"

namespace lumet {
namespace {

std::string TimeOf(RowTimeText& times, int64_t row) {
  char text[RowTimeText::MaxLength];
  return std::string(text, times.Format(row, text));
}

TEST(RowTimeTest, RowAfterRowMatchesEachRowOnItsOwn) {
  for (int16_t index = FirstRateIndex; index <= LastRateIndex; ++index) {
    const double interval = SampleIntervalForIndex(index);
    RowTimeText sequence(interval);
    const int64_t rows = int64_t(2.5 / interval) + 3;  // past two whole seconds
    for (int64_t row = 0; row < rows; ++row) {
      RowTimeText alone(interval);
      ASSERT_EQ(TimeOf(sequence, row), TimeOf(alone, row)) << "rate index " << index << " row " << row;
    }
  }
}

// Going back, skipping rows and rates with more than nine decimals (2^-10 s).
TEST(RowTimeTest, AnyOrderAndLongFractionsGiveTheSameTexts) {
  RowTimeText times(1.0 / 1024);
  EXPECT_EQ(TimeOf(times, 1), "0.0009765625");
  EXPECT_EQ(TimeOf(times, 2), "0.001953125");
  EXPECT_EQ(TimeOf(times, 1024), "1");
  EXPECT_EQ(TimeOf(times, 1025), "1.0009765625");
  EXPECT_EQ(TimeOf(times, 3), "0.0029296875");
  RowTimeText fast(1.0 / 200000);
  EXPECT_EQ(TimeOf(fast, 199999), "0.999995");
  EXPECT_EQ(TimeOf(fast, 200000), "1");
  EXPECT_EQ(TimeOf(fast, 200001), "1.000005");
  EXPECT_EQ(TimeOf(fast, 7), "0.000035");
  EXPECT_EQ(TimeOf(fast, 2147483647), "10737.418235");
}

}  // namespace
}  // namespace lumet
