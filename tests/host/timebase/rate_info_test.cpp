// GetRateInfo as the preview's sampled curve and the thumbnails rely on it:
// a positive time between samples at every rate index the dialog offers.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "extension/support/host_link.h"
#include "host/core/host.h"
#include "host/core/service_registry.h"

namespace {

TEST(RateInfo, EveryOfferedRateHasAPositiveSampleInterval) {
  lumet::Host host;
  lumet::Host::Scope scope(host);
  const auto rateInfo = reinterpret_cast<host::GetRateInfoProc>(host.ServiceTable()->slots[host::GetRateInfoSlot]);
  std::set<double> intervals;
  for (int16_t index = 4; index <= 14; ++index) {
    IntervalRecord record{};
    rateInfo(index, 0, &record);
    const double interval = record.interval;  // the packed record's field is read by value
    EXPECT_TRUE(std::isfinite(interval)) << index;
    EXPECT_GT(interval, 0.0) << index;
    intervals.insert(interval);
  }
  EXPECT_EQ(intervals.size(), 11u) << "each rate its own interval";
}

}  // namespace
