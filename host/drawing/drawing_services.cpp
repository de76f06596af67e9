// The host's drawing services for the extension's dialog: placed text, the
// popup arrow, group boxes and the channel colours.
#include "host/core/service_registry.h"
#include "host/drawing/channel_colours.h"
#include "host/drawing/text_drawing.h"
#include "lumet/wire_codes.h"
#include "toolbox/pascal_text.h"
#include "toolbox/quickdraw.h"
#include "toolbox/text.h"

namespace lumet {
namespace {

constexpr int16_t ArrowWidth = 14;  // the area the arrow is drawn in
constexpr int16_t ArrowHeight = 12;

constexpr RGBColor ArrowNormal{0x3C3C, 0x3C3C, 0x3C3C};
constexpr RGBColor ArrowInactive{0xAAAA, 0xAAAA, 0xAAAA};
constexpr RGBColor PressedFace{0xC4C4, 0xCECE, 0xDEDE};
constexpr RGBColor GroupFrame{0xBCBC, 0xBCBC, 0xBCBC};

// v is the middle of the font's ascent and descent: callers give the middle of
// the row or band the text belongs in.
void HostDrawTextAt(ConstStr255Param text, int16_t h, int16_t v, int16_t justification) {
  TextJustification placing = TextJustification::Left;
  if (justification == -1) placing = TextJustification::Right;
  if (justification == 1) placing = TextJustification::Centre;
  FontInfo font;
  GetFontInfo(&font);
  const int16_t baseline = int16_t(v - (font.ascent + font.descent) / 2 + font.ascent);
  DrawMacRomanAt(FromPascal(text), h, baseline, placing);
}

// A small triangle pointing down, centred in the 14 × 12 area at (h, v); the
// area is erased first so that one state replaces the other.
void HostDrawThemeArrow(int16_t kind, int16_t state, int16_t h, int16_t v, int32_t) {
  if (kind != PopupArrowKind) return;
  RGBColor savedFore;
  GetForeColor(&savedFore);
  Rect area;
  SetRect(&area, h, v, int16_t(h + ArrowWidth), int16_t(v + ArrowHeight));
  EraseRect(&area);
  if (state == 1) {
    RGBForeColor(&PressedFace);
    PaintRect(&area);
  }
  RGBForeColor(state == 2 ? &ArrowInactive : &ArrowNormal);
  const int16_t left = int16_t(h + 3);
  const int16_t top = int16_t(v + 4);
  for (int16_t row = 0; row < 4; ++row) {
    MoveTo(int16_t(left + row), int16_t(top + row));
    LineTo(int16_t(left + 6 - row), int16_t(top + row));
  }
  RGBForeColor(&savedFore);
}

// A light frame whose top edge is broken by the title, drawn in the current
// text colour. Only the title band is erased: the box's items are drawn already.
void HostDrawGroupBox(ConstStr255Param title, const Rect* bounds, int16_t) {
  if (bounds == nullptr) return;
  const Rect box = *bounds;
  if (box.bottom - box.top < 14 || box.right - box.left < 20) return;
  RGBColor text;
  GetForeColor(&text);
  TextFont(applFont);
  TextSize(10);
  TextFace(bold);
  const std::string label = FitText(FromPascal(title), box.right - box.left - 24);
  const int16_t labelLeft = int16_t(box.left + 10);
  const int16_t labelRight = int16_t(labelLeft + (label.empty() ? 0 : TextPixelWidth(label)));
  const int16_t line = int16_t(box.top + 6);

  Rect band;
  SetRect(&band, box.left, box.top, box.right, int16_t(box.top + 13));
  EraseRect(&band);
  PenNormal();
  RGBForeColor(&GroupFrame);
  MoveTo(box.left, line);
  LineTo(box.left, int16_t(box.bottom - 1));
  LineTo(int16_t(box.right - 1), int16_t(box.bottom - 1));
  LineTo(int16_t(box.right - 1), line);
  if (label.empty()) {
    LineTo(box.left, line);
  } else {
    LineTo(int16_t(labelRight + 4), line);
    MoveTo(int16_t(labelLeft - 4), line);
    LineTo(box.left, line);
    RGBForeColor(&text);
    DrawMacRomanAt(label, labelLeft, int16_t(box.top + 10), TextJustification::Left);
  }
  RGBForeColor(&text);
  TextFont(systemFont);
  TextSize(0);
  TextFace(normal);
}

void HostSetChannelForeColor(int16_t index) {
  const RGBColor colour = ChannelColour(index);
  RGBForeColor(&colour);
}

// Traces are drawn with a plain one-pixel pen in the channel's colour.
void HostSetChannelPenColor(int16_t index) {
  const RGBColor colour = ChannelColour(index);
  RGBForeColor(&colour);
  PenSize(1, 1);
  PenMode(patCopy);
}

}  // namespace

LUMET_SERVICE(DrawTextAt, HostDrawTextAt);
LUMET_SERVICE(DrawThemeArrow, HostDrawThemeArrow);
LUMET_SERVICE(DrawGroupBox, HostDrawGroupBox);
LUMET_SERVICE(SetChannelForeColor, HostSetChannelForeColor);
LUMET_SERVICE(SetChannelPenColor, HostSetChannelPenColor);

}  // namespace lumet
