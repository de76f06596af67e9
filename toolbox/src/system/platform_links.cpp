// Binds the managers to the toolbox core's clock, Resource Manager, Mac Roman
// tables and alert sound.
#include "toolbox/src/system/platform_links.h"

#include "toolbox/clock.h"
#include "toolbox/mac_roman.h"
#include "toolbox/resources.h"
#include "toolbox/system.h"

namespace toolbox::links {

// Forwards calls to the toolbox core, mostly one to one. ResourceBytes copies a resource out of
// its handle, and Utf8ToRoman converts character by character.
uint32_t Ticks() { return TickCount(); }

// Adding zero still switches the source: the first call freezes the clock at the real clock's
// reading, and a repeat changes nothing.
void StartTestClock() { AdvanceTestClock(0); }

// Moves to the next tick boundary: from 20000 microseconds, in tick 1, the test clock goes to
// 33334, the start of tick 2.
void AdvanceOneTick() {
  uint32_t final = 0;
  Delay(1, &final);
}

void DelayTicks(uint32_t ticks) {
  uint32_t final = 0;
  Delay(ticks, &final);
}

bool ResourceBytes(ResType type, int16_t id, std::vector<uint8_t>& bytes) {
  Handle resource = GetResource(type, id);
  if (resource == nullptr || *resource == nullptr) return false;
  int32_t size = GetMaxResourceSize(resource);
  if (size < 0) return false;
  const uint8_t* data = reinterpret_cast<const uint8_t*>(*resource);
  bytes.assign(data, data + size);
  return true;
}

std::string Utf8ToRoman(const std::string& utf8) {
  std::string out;
  size_t position = 0;
  while (position < utf8.size()) {
    char32_t character = 0;
    if (!DecodeUtf8(utf8, position, character)) {
      out.push_back('?');
      // Stepping one byte keeps the loop moving and lets decoding resume after a bad sequence.
      ++position;
      continue;
    }
    int roman = UnicodeToMacRoman(character);
    out.push_back(roman < 0 ? '?' : char(roman));
  }
  return out;
}

uint32_t RomanToUnicode(uint8_t character) { return uint32_t(MacRomanToUnicode(character)); }

std::string RomanToUtf8(const std::string& roman) { return MacRomanToUtf8(roman); }

void Beep() { SysBeep(1); }

}  // namespace toolbox::links
