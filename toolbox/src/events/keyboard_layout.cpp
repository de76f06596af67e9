// The US layout's shifted row and the two Option characters the dialogs need.
#include "toolbox/src/events/keyboard_layout.h"

#include <cstring>

#include "toolbox/mac_roman.h"
#include "toolbox/types.h"

namespace toolbox {
namespace {

// Maps between a US key with its modifiers and the Mac Roman character it types, in both
// directions. The two strings are parallel: characters at the same position share a key, so ';'
// and ':' both stand at index 16. Letters are handled by arithmetic instead, and p with Option
// held is a case of its own.
constexpr char Unshifted[] = "`1234567890-=[]\\;',./";
constexpr char Shifted[] = "~!@#$%^&*()_+{}|:\"<>?";

}  // namespace

uint8_t TypedCharacter(uint8_t base, uint16_t modifiers) {
  bool shift = (modifiers & shiftKey) != 0;
  if ((modifiers & optionKey) != 0 && (base == 'p' || base == 'P')) return shift ? ProductCharacter : PiCharacter;
  if (!shift) return base;
  if (base >= 'a' && base <= 'z') return uint8_t(base - 32);
  // strchr would match the closing zero, so a zero base is kept out.
  if (base != 0)
    if (const char* at = std::strchr(Unshifted, char(base))) return uint8_t(Shifted[at - Unshifted]);
  return base;
}

bool KeyOfCharacter(uint8_t character, uint8_t* base, uint16_t* modifiers) {
  *modifiers = 0;
  if (character == PiCharacter || character == ProductCharacter) {
    *base = 'p';
    *modifiers = uint16_t(optionKey | (character == ProductCharacter ? shiftKey : 0));
    return true;
  }
  if (character >= 'A' && character <= 'Z') {
    *base = uint8_t(character + 32);
    *modifiers = shiftKey;
    return true;
  }
  if (character != 0)
    if (const char* at = std::strchr(Shifted, char(character))) {
      *base = uint8_t(Unshifted[at - Shifted]);
      *modifiers = shiftKey;
      return true;
    }
  *base = character;
  return character >= 32 && character < 127;
}

}  // namespace toolbox
