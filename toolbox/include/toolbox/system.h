// The platform's system utilities: the alert sound and the bit operations.
#pragma once

#include <cstdint>

// Plays the alert sound: counted always; in a window session a short tone is
// heard when an audio device can be opened (tried once, on the first beep).
void SysBeep(int16_t duration);

// How many times SysBeep was called since the library loaded or the last reset.
uint32_t BeepCount();
void ResetBeepCount();

// The bits set in both values.
int32_t BitAnd(int32_t value1, int32_t value2);
