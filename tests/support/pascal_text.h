// Small helpers the tests share for length-prefixed texts and for calling a host
// service through the recorded table, as the extension does.
#pragma once

#include <cstring>
#include <string>

#include "extension/entry/host_services.h"

// The characters of a length-prefixed text.
inline std::string Text(const unsigned char* text) {
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// Writes text (at most 255 characters) as a length-prefixed text.
inline void SetText(unsigned char* out, const std::string& text) {
  const size_t length = text.size() < 255 ? text.size() : 255;
  out[0] = static_cast<unsigned char>(length);
  std::memcpy(out + 1, text.data(), length);
}

// The procedure in a slot of the table recorded last.
template <class Proc>
Proc Service(int slot) {
  return reinterpret_cast<Proc>(gHostServices->slots[slot]);
}
