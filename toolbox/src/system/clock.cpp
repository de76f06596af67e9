// The tick and microsecond clocks, from the system's monotonic clock or from a
// test clock, with the counting mode that makes microsecond readings reproducible.
#include "toolbox/clock.h"

#include <time.h>

#include <cerrno>

#include "toolbox/presenter.h"

namespace {

enum class ClockSource { Real, Test };

ClockSource source = ClockSource::Real;
uint64_t testMicroseconds = 0;
bool counting = false;
uint64_t counter = 0;

uint64_t RealMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return uint64_t(now.tv_sec) * 1000000u + uint64_t(now.tv_nsec) / 1000u;
}

uint64_t SourceMicroseconds() { return source == ClockSource::Test ? testMicroseconds : RealMicroseconds(); }

uint64_t TicksOf(uint64_t microseconds) { return microseconds * 60u / 1000000u; }

// The first microsecond that belongs to the given tick.
uint64_t StartOfTick(uint64_t tick) { return (tick * 1000000u + 59u) / 60u; }

void SleepUntil(uint64_t microseconds) {
  timespec target{};
  target.tv_sec = time_t(microseconds / 1000000u);
  target.tv_nsec = long(microseconds % 1000000u) * 1000;
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &target, nullptr) == EINTR) {
  }
}

}  // namespace

uint32_t TickCount() { return uint32_t(TicksOf(SourceMicroseconds())); }

void Microseconds(UnsignedWide* microseconds) {
  uint64_t value = SourceMicroseconds();
  if (counting) value = counter++;
  microseconds->hi = uint32_t(value >> 32);
  microseconds->lo = uint32_t(value);
}

void Delay(uint32_t ticks, uint32_t* finalTicks) {
  // What was drawn before the pause is on screen during it (a flash, a pressed button).
  toolbox::PresentIfChanged();
  const uint64_t target = StartOfTick(TicksOf(SourceMicroseconds()) + ticks);
  if (source == ClockSource::Test) {
    if (testMicroseconds < target) testMicroseconds = target;
  } else {
    SleepUntil(target);
  }
  if (finalTicks != nullptr) *finalTicks = TickCount();
}

void SetTestClock(uint64_t microseconds) {
  source = ClockSource::Test;
  testMicroseconds = microseconds;
}

void AdvanceTestClock(uint64_t microseconds) {
  if (source != ClockSource::Test) {
    source = ClockSource::Test;
    testMicroseconds = RealMicroseconds();
  }
  testMicroseconds += microseconds;
}

void UseRealClock() {
  source = ClockSource::Real;
  counting = false;
}

void UseCountingMicroseconds(uint32_t start) {
  counting = true;
  counter = start;
}
