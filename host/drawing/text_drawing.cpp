// Placing and fitting Mac Roman texts in the current port.
#include "host/drawing/text_drawing.h"

#include "toolbox/pascal_text.h"
#include "toolbox/quickdraw.h"
#include "toolbox/text.h"

namespace lumet {
namespace {

// One byte in Mac Roman, so the ellipsis adds a single character to a cut text.
constexpr char Ellipsis = '\xC9';

}  // namespace

int TextPixelWidth(const std::string& text) {
  Str255 s;
  ToPascal(text, s);
  return StringWidth(s);
}

void DrawMacRomanAt(const std::string& text, int16_t h, int16_t v, TextJustification justification) {
  Str255 s;
  ToPascal(text, s);
  const int width = StringWidth(s);
  int left = h;
  if (justification == TextJustification::Right) left = h - width;
  // Integer division drops the half pixel: a width of 15 starts 7 pixels left of h.
  if (justification == TextJustification::Centre) left = h - width / 2;
  MoveTo(int16_t(left), v);
  DrawString(s);
}

std::string FitText(const std::string& text, int width) {
  if (TextPixelWidth(text) <= width) return text;
  std::string cut = text;
  // Spaces left at the cut go too, so the ellipsis directly follows a visible character. The last
  // try is the ellipsis alone; if even that is too wide, the result is empty.
  while (!cut.empty()) {
    cut.pop_back();
    while (!cut.empty() && cut.back() == ' ') cut.pop_back();
    if (TextPixelWidth(cut + Ellipsis) <= width) return cut + Ellipsis;
  }
  return {};
}

}  // namespace lumet
