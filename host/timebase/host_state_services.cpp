// GetHostState and HostWord: the host's current sample interval, and the rate
// index an interval stands for.
#include <cstring>

#include "host/core/host.h"
#include "host/core/service_registry.h"
#include "host/timebase/rate_table.h"

namespace lumet {
namespace {

constexpr int16_t RateIndexOfInterval = 100;

void HostGetHostState(IntervalRecord* out) {
  if (out == nullptr) return;
  std::memset(out, 0, sizeof *out);
  out->interval = SampleIntervalForIndex(Host::Current().Settings().rateIndex);
}

// Code 100: the rate index whose interval is nearest to value. Other codes are
// not answered by this host: 0.
int16_t HostHostWord(double value, int16_t code) {
  return code == RateIndexOfInterval ? RateIndexForInterval(value) : 0;
}

}  // namespace

LUMET_SERVICE(GetHostState, HostGetHostState);
LUMET_SERVICE(HostWord, HostHostWord);

}  // namespace lumet
