// GetRangeInfo: the full scale and display factor of every range index, the
// converter limits, clamping of indices outside the table, the unit a record
// names, and the range of a channel no extension drives.
#include "host/core/range_table.h"

#include <gtest/gtest.h>

#include <cstring>

#include "lumet/wire_codes.h"
#include "tests/support/host_fixture.h"

namespace {

struct RangeCase {
  int16_t index;
  double fullScale;
  double displayFactor;
};

class GetRangeInfoTest : public HostFixture, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(GetRangeInfoTest, FillsTheRecord) {
  const RangeCase& c = GetParam();
  RangeInfo info;
  std::memset(&info, 0x55, sizeof info);
  host::GetRangeInfo(c.index, 1, &info);
  // The record is packed: its fields are read by value, never bound to a reference.
  EXPECT_EQ(double(info.fullScale), c.fullScale);
  EXPECT_EQ(double(info.displayFactor), c.displayFactor);
  EXPECT_EQ(double(info.upperLimit), 32767.0 / 32768.0);
  EXPECT_EQ(double(info.lowerLimit), -32767.0 / 32768.0);
}

INSTANTIATE_TEST_SUITE_P(Ranges, GetRangeInfoTest,
                         ::testing::Values(RangeCase{5, 10, 1}, RangeCase{6, 5, 1}, RangeCase{7, 2, 1},
                                           RangeCase{8, 1, 1}, RangeCase{9, 500, 1e-3}, RangeCase{10, 200, 1e-3},
                                           RangeCase{11, 100, 1e-3}, RangeCase{12, 50, 1e-3}, RangeCase{13, 20, 1e-3},
                                           RangeCase{14, 10, 1e-3}, RangeCase{15, 5, 1e-3}, RangeCase{16, 2, 1e-3},
                                           RangeCase{17, 1, 1e-3}, RangeCase{18, 500, 1e-6}, RangeCase{19, 200, 1e-6},
                                           RangeCase{20, 100, 1e-6},
                                           // clamped to the nearest range
                                           RangeCase{4, 10, 1}, RangeCase{-32768, 10, 1}, RangeCase{21, 100, 1e-6},
                                           RangeCase{32767, 100, 1e-6}));

TEST(RangeUnit, TheUnitTheRecordNamesWithinItsField) {
  struct Case {
    int16_t index;
    const char* unit;
  } cases[] = {{5, "V"}, {8, "V"}, {9, "mV"}, {17, "mV"}, {18, "\xB5V"}, {20, "\xB5V"}};
  for (const Case& c : cases) {
    RangeInfo range;
    lumet::FillRangeInfo(c.index, range);
    EXPECT_EQ(lumet::RangeUnit(range), c.unit) << c.index;
  }
  // A length byte beyond the 3 characters of the field names no unit.
  RangeInfo range;
  lumet::FillRangeInfo(9, range);
  for (uint8_t length : {0, 4, 255}) {
    range.hostPrivate[lumet::RangeUnitOffset] = length;
    EXPECT_EQ(lumet::RangeUnit(range), "") << int(length);
  }
}

using DefaultChannelRangeTest = HostFixture;

TEST_F(DefaultChannelRangeTest, DefaultChannelRangeIsTheTenVoltRange) {
  RangeInfo range;
  host::DefaultChannelRange(&range);
  EXPECT_EQ(+range.fullScale, 10);
  EXPECT_EQ(+range.displayFactor, 1);
  EXPECT_EQ(+range.upperLimit, ConverterMax);
  EXPECT_EQ(+range.lowerLimit, ConverterMin);
}
}  // namespace
