// The platform's system utilities: the alert sound.
#pragma once

#include <cstdint>

// Plays the alert sound: counted always; the terminal bell rings only when the
// environment variable WAVELORE_BELL is set to 1.
void SysBeep(int16_t duration);

// How many times SysBeep was called since the library loaded or the last reset.
uint32_t BeepCount();
void ResetBeepCount();
