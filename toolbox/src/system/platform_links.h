// The few services of the toolbox's core (clock, resources, text conversion,
// sound) that the drawing, menu and dialog managers rely on, behind one seam.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolbox/types.h"

namespace toolbox::links {

uint32_t Ticks();
// Headless sessions run on the test clock: one tick passes per call.
void StartTestClock();
void AdvanceOneTick();
// Waits up to one tick of real time (or advances the test clock).
void DelayTicks(uint32_t ticks);
// The bytes of a resource found in the resource chain; false when missing.
bool ResourceBytes(ResType type, int16_t id, std::vector<uint8_t>& bytes);
// UTF-8 to Mac Roman; characters without a Mac Roman form become '?'.
std::string Utf8ToRoman(const std::string& utf8);
uint32_t RomanToUnicode(uint8_t character);
std::string RomanToUtf8(const std::string& roman);
void Beep();

}  // namespace toolbox::links
