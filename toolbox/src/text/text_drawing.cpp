// Font, size and face of the current port, measuring and drawing text at the
// pen, and TextEdit's boxed, wrapped text.
#include <algorithm>

#include "toolbox/quickdraw.h"
#include "toolbox/src/text/text_layout.h"
#include "toolbox/text.h"

namespace toolbox {

// Measures, wraps and draws Mac Roman text with the font, size and face stored in a port. The
// setters only store these values; PortFont reads them again at each measuring or drawing call.
// Drawing ends in DrawRun, which blends cached glyphs and reports the run, while DrawText adds
// moving the pen. TETextBox wraps first and then draws line by line within a narrowed clip.
FontChoice PortFont(const OpaqueGrafPort& port) { return FontChoice{port.textFont, port.textSize, port.textFace}; }

// The local pen walks along the baseline from h, and each bitmap is placed relative to it:
// glyph.left shifts it sideways and glyph.top counts upwards, so row 0 lands at v - glyph.top.
// DrawText moves the port's pen by the answer.
int32_t DrawRun(OpaqueGrafPort& port, int32_t h, int32_t v, const uint8_t* text, int32_t count) {
  FontChoice choice = PortFont(port);
  uint32_t colour = PixelFromColour(port.fore);
  int32_t pen = h;
  for (int32_t i = 0; i < count; ++i) {
    const Glyph& glyph = GlyphFor(choice, text[i]);
    for (int32_t row = 0; row < glyph.height; ++row)
      for (int32_t column = 0; column < glyph.width; ++column)
        BlendPixel(port, pen + glyph.left + column, v - glyph.top + row, colour,
                   glyph.coverage[size_t(row) * size_t(glyph.width) + size_t(column)]);
    pen += glyph.advance;
  }
  FontMetrics metrics = MetricsFor(choice);
  NoteTextDrawn(port, Rect{int16_t(v - metrics.ascent), int16_t(h), int16_t(v + metrics.descent), int16_t(pen)},
                Point{int16_t(v), int16_t(pen)}, text, count);
  NoteWindowDrawn(port);
  return pen - h;
}

// Scans greedily from start, remembering the last space. With 10-pixel characters and width 30,
// "ab cd" breaks at c: the lines are {0, 2} and {3, 2}, and the space belongs to neither. Empty
// text gives one empty line, and so does the part after a final return.
std::vector<TextLine> WrapText(const FontChoice& choice, const uint8_t* text, int32_t count, int32_t width) {
  std::vector<TextLine> lines;
  int32_t start = 0;
  while (start <= count) {
    int32_t lineWidth = 0, lastSpace = -1, i = start;
    for (; i < count && text[i] != '\r' && text[i] != '\n'; ++i) {
      int32_t advance = GlyphFor(choice, text[i]).advance;
      if (text[i] == ' ') lastSpace = i;
      // A space does not trigger the break, so it may hang past the edge. The test i > start puts
      // at least one character on a line; without it a narrow width would loop forever.
      if (lineWidth + advance > width && i > start && text[i] != ' ') break;
      lineWidth += advance;
    }
    if (i >= count || text[i] == '\r' || text[i] == '\n') {
      lines.push_back(TextLine{start, i - start});
      start = i + 1;
      if (i >= count) break;
      continue;
    }
    if (lastSpace >= start) {
      lines.push_back(TextLine{start, lastSpace - start});
      start = lastSpace + 1;
    } else {
      lines.push_back(TextLine{start, i - start});
      start = i;
    }
  }
  return lines;
}

}  // namespace toolbox

using toolbox::ThePort;

void TextFont(int16_t font) { ThePort().textFont = font; }

void TextSize(int16_t size) { ThePort().textSize = size; }

void TextFace(int16_t face) { ThePort().textFace = face; }

namespace {

// A null port is the one drawing goes to while no port is set.
const OpaqueGrafPort& PortOrCurrent(GrafPtr port) { return port != nullptr ? *port : ThePort(); }

}  // namespace

int16_t GetPortTextFont(GrafPtr port) { return PortOrCurrent(port).textFont; }

int16_t GetPortTextSize(GrafPtr port) { return PortOrCurrent(port).textSize; }

int16_t GetPortTextFace(GrafPtr port) { return PortOrCurrent(port).textFace; }

// The characters begin after the length byte, hence a first of 1.
int16_t StringWidth(ConstStr255Param text) { return TextWidth(text, 1, text[0]); }

int16_t TextWidth(const void* text, int16_t first, int16_t count) {
  if (count <= 0) return 0;
  const uint8_t* bytes = static_cast<const uint8_t*>(text) + first;
  return int16_t(toolbox::TextPixelWidth(toolbox::PortFont(ThePort()), bytes, count));
}

int16_t CharWidth(int16_t character) {
  uint8_t byte = uint8_t(character);
  return int16_t(toolbox::TextPixelWidth(toolbox::PortFont(ThePort()), &byte, 1));
}

void GetFontInfo(FontInfo* info) {
  toolbox::FontMetrics metrics = toolbox::MetricsFor(toolbox::PortFont(ThePort()));
  *info = FontInfo{metrics.ascent, metrics.descent, metrics.widMax, metrics.leading};
}

void DrawText(const void* text, int16_t first, int16_t count) {
  if (count <= 0) return;
  OpaqueGrafPort& port = ThePort();
  const uint8_t* bytes = static_cast<const uint8_t*>(text) + first;
  port.pen.h = int16_t(port.pen.h + toolbox::DrawRun(port, port.pen.h, port.pen.v, bytes, count));
}

void DrawString(ConstStr255Param text) { DrawText(text, 1, text[0]); }

void DrawChar(int16_t character) {
  uint8_t byte = uint8_t(character);
  DrawText(&byte, 0, 1);
}

void TETextBox(const void* text, int32_t length, const Rect* box, int16_t justification) {
  OpaqueGrafPort& port = ThePort();
  // Erased before the check, so an empty text still clears the box.
  EraseRect(box);
  if (text == nullptr || length <= 0) return;
  const uint8_t* bytes = static_cast<const uint8_t*>(text);
  toolbox::FontChoice choice = toolbox::PortFont(port);
  toolbox::FontMetrics metrics = toolbox::MetricsFor(choice);
  int32_t lineHeight = metrics.ascent + metrics.descent + metrics.leading;
  Rect savedClip = port.clip;
  // The intersection keeps text inside both the box and the clip already in force; the old clip is
  // put back at the end.
  SectRect(&savedClip, box, &port.clip);
  int32_t width = box->right - box->left;
  int32_t baseline = box->top + metrics.ascent;
  for (const toolbox::TextLine& line : toolbox::WrapText(choice, bytes, length, width)) {
    // Stops at the first line whose top is at or below the box's bottom; a partly visible line is
    // still drawn and clipped.
    if (baseline - metrics.ascent >= box->bottom) break;
    int32_t lineWidth = toolbox::TextPixelWidth(choice, bytes + line.start, line.length);
    int32_t h = box->left;
    if (justification == teCenter) h += (width - lineWidth) / 2;
    if (justification == teFlushRight) h = box->right - lineWidth;
    toolbox::DrawRun(port, h, baseline, bytes + line.start, line.length);
    baseline += lineHeight;
  }
  port.clip = savedClip;
}
