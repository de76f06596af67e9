// The platform's tick clock (1/60 second since start-up) as the sampling run reads it.
#pragma once

#if __has_include("toolbox/clock.h")
#include "toolbox/clock.h"
#else
// Interim stand-in until the toolbox offers its clock: the monotonic clock in ticks.
#include <time.h>

#include <cstdint>

inline uint32_t TickCount() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return uint32_t((uint64_t(now.tv_sec) * 1000000u + uint64_t(now.tv_nsec) / 1000u) * 60u / 1000000u);
}
#endif
