// A bounded reader of big-endian resource bytes for the menu and dialog
// builders: a read past the end yields zeros and marks the reader failed.
#pragma once

#include <cstdint>
#include <string>

#include "toolbox/types.h"

namespace toolbox {

class ResourceReader {
 public:
  ResourceReader(const uint8_t* bytes, int32_t size) : bytes(bytes), size(size < 0 ? 0 : size) {}
  bool Failed() const { return failed; }
  bool AtEnd() const { return position >= size; }
  uint8_t U8() {
    if (position + 1 > size) return Fail();
    return bytes[position++];
  }
  uint16_t U16() { return uint16_t((U8() << 8) | U8()); }
  int16_t S16() { return int16_t(U16()); }
  uint32_t U32() { return (uint32_t(U16()) << 16) | U16(); }
  Rect ReadRect() {
    Rect rect;
    rect.top = S16(), rect.left = S16(), rect.bottom = S16(), rect.right = S16();
    return rect;
  }
  std::string Bytes(int32_t count) {
    if (failed || position + count > size) return Fail(), std::string();
    std::string text(reinterpret_cast<const char*>(bytes + position), size_t(count));
    position += count;
    return text;
  }
  // A length-prefixed text.
  std::string Text() { return Bytes(U8()); }
  void Skip(int32_t count) { Bytes(count); }

 private:
  uint8_t Fail() {
    failed = true;
    position = size;
    return 0;
  }
  const uint8_t* bytes;
  int32_t size;
  int32_t position = 0;
  bool failed = false;
};

}  // namespace toolbox
