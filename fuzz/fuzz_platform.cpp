// The fuzz build's stand-ins for the platform calls the formula engine and its
// handle services use: the memory result code and a counting microsecond clock.
#include <cstdint>

#include "toolbox/clock.h"
#include "toolbox/memory.h"
#include "toolbox/types.h"

namespace {
OSErr gMemError = noErr;
uint32_t gMicroseconds = 0;
}  // namespace

OSErr MemError() { return gMemError; }
void SetMemError(OSErr error) { gMemError = error; }

void Microseconds(UnsignedWide* out) {
  out->hi = 0;
  out->lo = gMicroseconds++;
}
