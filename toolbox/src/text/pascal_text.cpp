// Length-prefixed texts to strings and back.
#include "toolbox/pascal_text.h"

#include <algorithm>
#include <cstring>

// Converts between length-prefixed and ordinary strings by copying raw bytes, without changing the
// character set.
std::string FromPascal(ConstStr255Param text) {
  if (text == nullptr) return std::string();
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

void ToPascal(const std::string& text, StringPtr out, size_t capacity) {
  if (out == nullptr || capacity == 0) return;
  // The capacity includes the length byte, which itself holds at most 255; longer text is cut.
  const size_t length = std::min({text.size(), capacity - 1, size_t(255)});
  out[0] = static_cast<unsigned char>(length);
  std::memcpy(out + 1, text.data(), length);
}
