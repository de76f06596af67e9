// Range names as a person types them on the command line, and as they are printed.
#include "host/core/range_names.h"

#include <gtest/gtest.h>

namespace {

using lumet::RangeIndexForName;

// Indices 5 to 20 run from 10 V down to 100 µV in steps of 1, 2 and 5.
TEST(RangeNames, NamesAreReadBackToTheirRange) {
  const struct {
    const char* name;
    int16_t index;
  } cases[] = {
      {"10 V", 5},
      {"2 V", 7},
      {"2V", 7},
      {"2 v", 7},
      {"0.5 V", 9},
      {"500 mV", 9},
      {"500mV", 9},
      {"1000 mV", 8},
      {"20 mV", 13},
      {"1 mV", 17},
      {"500 uV", 18},
      {"100 uV", 20},
      {"100 \xC2\xB5V", 20},
      {"100 \xCE\xBCV", 20},
      {"0.0001 V", 20},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RangeIndexForName(c.name), std::optional<int16_t>(c.index)) << c.name;
  }
}

TEST(RangeNames, WhatNamesNoRangeIsRefused) {
  for (const char* name : {"", "V", "3 V", "2", "2 kV", "500 MV", "-2 V", "0 V", "2  V", "nan V", "2 V x", "50 uV"}) {
    EXPECT_EQ(RangeIndexForName(name), std::nullopt) << name;
  }
}

TEST(RangeNames, EveryRangeIsNamedAsShowPrintsIt) {
  EXPECT_EQ(lumet::RangeName(5), "10 V");
  EXPECT_EQ(lumet::RangeName(9), "500 mV");
  EXPECT_EQ(lumet::RangeName(20), "100 \xC2\xB5V");
  EXPECT_EQ(lumet::RangeNameList(),
            "10 V, 5 V, 2 V, 1 V, 500 mV, 200 mV, 100 mV, 50 mV, 20 mV, 10 mV, 5 mV, 2 mV, 1 mV, "
            "500 \xC2\xB5V, 200 \xC2\xB5V, 100 \xC2\xB5V");
}

}  // namespace
