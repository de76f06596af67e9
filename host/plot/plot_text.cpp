// The chart's labels: UTF-8 texts converted to Mac Roman and drawn in the current port.
#include "host/plot/plot_text.h"

#include "toolbox/mac_roman.h"

namespace lumet {

std::string ToMacRoman(const std::string& utf8) {
  std::string out;
  for (size_t position = 0; position < utf8.size();) {
    char32_t character;
    if (!DecodeUtf8(utf8, position, character)) {
      ++position;
      out.push_back('?');
      continue;
    }
    const int byte = UnicodeToMacRoman(character);
    out.push_back(byte < 0 ? '?' : char(byte));
  }
  return out;
}

void DrawLabel(const std::string& utf8, int h, int v, TextJustification justification) {
  DrawMacRomanAt(ToMacRoman(utf8), int16_t(h), int16_t(v), justification);
}

}  // namespace lumet
