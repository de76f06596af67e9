// Substitution and the SubstituteNumberParam and SubstituteParams services.
#include "host/core/text_substitution.h"

#include <algorithm>
#include <cstring>

#include "host/core/service_registry.h"

namespace lumet {

// Builds the result in a local buffer and copies it over text at the end, so the scan reads the
// original characters even when a parameter is longer than its placeholder. Both services end
// here, the one-parameter form with an array of one.
void SubstituteParameters(StringPtr text, int count, const Str255* params) {
  if (text == nullptr) return;
  // With a count of 11 the digit test below would also accept ':', the character after '9'.
  count = std::clamp(count, 0, 10);
  unsigned char result[255];
  int length = 0;
  auto append = [&](const unsigned char* bytes, int n) {
    // At length 250 a parameter of 10 characters gives only its first 5.
    n = std::min(n, 255 - length);
    std::memcpy(result + length, bytes, size_t(n));
    length += n;
  };
  const int textLength = text[0];
  for (int i = 1; i <= textLength && length < 255; ++i) {
    // With count 2, ^1 inserts params[1], while ^2 and a ^ in last place are copied as plain
    // characters.
    if (text[i] == '^' && i < textLength && text[i + 1] >= '0' && text[i + 1] < '0' + count && params != nullptr) {
      const unsigned char* param = params[text[i + 1] - '0'];
      append(param + 1, param[0]);
      ++i;
    } else {
      append(text + i, 1);
    }
  }
  text[0] = uint8_t(length);
  std::memcpy(text + 1, result, size_t(length));
}

namespace {

void HostSubstituteNumberParam(StringPtr text, ConstStr255Param value) {
  if (value == nullptr) return;
  Str255 param;
  std::memcpy(param, value, size_t(value[0]) + 1);
  SubstituteParameters(text, 1, &param);
}

void HostSubstituteParams(StringPtr text, int16_t count, const Str255* params) {
  SubstituteParameters(text, count, params);
}

}  // namespace

LUMET_SERVICE(SubstituteNumberParam, HostSubstituteNumberParam);
LUMET_SERVICE(SubstituteParams, HostSubstituteParams);

}  // namespace lumet
