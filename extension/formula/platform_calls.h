// The two platform calls the compiler needs: MemError (did the last memory
// operation fail?) and Microseconds (the clock that seeds each program).
#pragma once

#if __has_include("toolbox/memory.h") && __has_include("toolbox/clock.h")
#include "toolbox/clock.h"
#include "toolbox/memory.h"
#else
// Interim stand-ins until the toolbox offers these calls: no memory result code
// (the compiler also checks the block itself) and the monotonic clock.
#include <time.h>

#include <cstdint>

#include "toolbox/types.h"

struct UnsignedWide {
  uint32_t hi;
  uint32_t lo;
};

inline OSErr MemError() { return noErr; }

inline void Microseconds(UnsignedWide* out) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  uint64_t micros = uint64_t(now.tv_sec) * 1000000u + uint64_t(now.tv_nsec) / 1000u;
  out->hi = uint32_t(micros >> 32);
  out->lo = uint32_t(micros);
}
#endif
