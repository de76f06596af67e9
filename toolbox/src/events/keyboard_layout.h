// The US keyboard layout the toolbox types with: what a key gives with Shift
// and Option held, and which key gives a character.
#pragma once

#include <cstdint>

namespace toolbox {

// The Mac Roman character the key of `base` (its unshifted character) types with
// the shift and option bits of `modifiers`: Shift gives the upper row (';' -> ':',
// 'a' -> 'A'), Option+p gives π and Option+Shift+p ∏. Other keys keep `base`.
uint8_t TypedCharacter(uint8_t base, uint16_t modifiers);

// The key (its unshifted character) and the shift and option bits that type the
// character; false when no key of the layout types it.
bool KeyOfCharacter(uint8_t character, uint8_t* base, uint16_t* modifiers);

}  // namespace toolbox
