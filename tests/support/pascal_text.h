// Small helpers the tests share for length-prefixed texts and for calling a host
// service through the recorded table, as the extension does.
#pragma once

#include <string>

#include "extension/support/host_link.h"
#include "toolbox/pascal_text.h"

// The characters of a length-prefixed text.
inline std::string Text(const unsigned char* text) { return FromPascal(text); }

// Writes text (at most 255 characters) as a length-prefixed text.
inline void SetText(unsigned char* out, const std::string& text) { ToPascal(text, out); }

// The procedure in a slot of the table recorded last.
template <class Proc>
Proc Service(int slot) {
  return reinterpret_cast<Proc>(gHostServices->slots[slot]);
}
