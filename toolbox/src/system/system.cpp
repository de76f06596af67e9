// The alert sound: counted for tests, audible only when asked for.
#include "toolbox/system.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
uint32_t beepCount = 0;

bool BellRequested() {
  const char* value = std::getenv("WAVELORE_BELL");
  return value != nullptr && std::strcmp(value, "1") == 0;
}
}  // namespace

void SysBeep(int16_t) {
  ++beepCount;
  if (BellRequested()) {
    std::fputc('\a', stderr);
    std::fflush(stderr);
  }
}

uint32_t BeepCount() { return beepCount; }

void ResetBeepCount() { beepCount = 0; }
