// Conversions between the host's std::string texts (Mac Roman bytes) and the
// length-prefixed Str255 that crosses the service table.
#pragma once

#include <cstring>
#include <string>

#include "toolbox/types.h"

namespace lumet {

// The text's characters; empty for a null text.
inline std::string FromPascal(ConstStr255Param text) {
  return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text) + 1, text[0]);
}

// Writes the text, cut to capacity − 1 characters (a Str255 has capacity 256).
inline void ToPascal(const std::string& text, StringPtr out, size_t capacity = 256) {
  if (out == nullptr || capacity == 0) return;
  const size_t length = text.size() < capacity - 1 ? text.size() : capacity - 1;
  out[0] = static_cast<unsigned char>(length);
  std::memcpy(out + 1, text.data(), length);
}

}  // namespace lumet
