// The platform's clocks: ticks of 1/60 second and microseconds since start-up,
// both read from one source that tests can replace with a clock of their own.
#pragma once

#include <cstdint>

// A 64-bit count split into its high and low 32-bit halves.
struct UnsignedWide {
  uint32_t hi;
  uint32_t lo;
};

// Ticks of 1/60 second, microseconds × 60 / 1000000 of the clock, truncated to
// 32 bits (it wraps).
uint32_t TickCount();

// Microseconds of the clock; in counting mode the counter's value, after which
// the counter goes up by one.
void Microseconds(UnsignedWide* microseconds);

// Presents the front window if it changed (so that what was drawn is seen during
// the pause), then waits until the tick count has gone up by `ticks`; with a test clock it
// advances the test clock to the start of that tick instead of sleeping.
// finalTicks (may be null) receives the tick count at the end.
void Delay(uint32_t ticks, uint32_t* finalTicks);

// The clock's source. The real clock is the system's monotonic clock; a test
// clock stands still except when set or advanced. Advancing while the real
// clock is in use starts a test clock at the real clock's reading.
void SetTestClock(uint64_t microseconds);
void AdvanceTestClock(uint64_t microseconds);

// Back to the real clock, and counting mode ends.
void UseRealClock();

// Counting mode: Microseconds answers start, start + 1, start + 2, ... one per
// reading, so that every reading is reproducible; TickCount and Delay keep
// following the clock's source.
void UseCountingMicroseconds(uint32_t start);
