// The host's timebase as the extension reaches it: fetched once on first use
// and kept for as long as the bundle is loaded.
#include "extension/sampling/timebase_link.h"

#include "extension/support/host_link.h"

namespace {
TimebaseRef gTimebase = nullptr;
}

TimebaseRef SharedTimebase() {
  if (gTimebase == nullptr) gTimebase = host::GetTimebase(1);
  return gTimebase;
}

double CurrentSampleInterval() {
  IntervalRecord record{};
  host::TimebaseInfo(SharedTimebase(), -1, &record);
  return record.interval;
}
