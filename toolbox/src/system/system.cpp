// The alert sound, counted for tests and sounded by the session's presenter, and
// the bit utilities.
#include "toolbox/system.h"

#include "toolbox/presenter.h"

namespace {
uint32_t beepCount = 0;
}  // namespace

void SysBeep(int16_t) {
  ++beepCount;
  toolbox::CurrentPresenter().Beep();
}

uint32_t BeepCount() { return beepCount; }

void ResetBeepCount() { beepCount = 0; }

int32_t BitAnd(int32_t value1, int32_t value2) { return value1 & value2; }
