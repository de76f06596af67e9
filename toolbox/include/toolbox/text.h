// Text of the current port, drawn with FreeType from the DejaVu fonts: font,
// size and face, measuring, drawing at the pen, and TextEdit's boxed text.
#pragma once

#include "toolbox/types.h"

// Font numbers: all map to DejaVu Sans variants.
enum : int16_t {
  systemFont = 0,  // bold, 12 point by default
  applFont = 1,    // DejaVu Sans
  kFontIDHelvetica = 21,
};

// Style bits for TextFace.
enum : int16_t {
  normal = 0,
  bold = 1,
  italic = 2,
  condense = 32,
};

// Justifications for TETextBox.
enum : int16_t {
  teFlushDefault = 0,
  teCenter = 1,
  teFlushRight = -1,
  teFlushLeft = -2,
};

struct FontInfo {
  int16_t ascent;
  int16_t descent;
  int16_t widMax;
  int16_t leading;
};

void TextFont(int16_t font);
void TextSize(int16_t size);  // 0 = the font's default, 12
void TextFace(int16_t face);
// The text settings a port holds (as TextFont, TextSize and TextFace set them on it);
// a null port answers for the port drawing goes to while none is set.
int16_t GetPortTextFont(GrafPtr port);
int16_t GetPortTextSize(GrafPtr port);
int16_t GetPortTextFace(GrafPtr port);
int16_t StringWidth(ConstStr255Param text);
int16_t TextWidth(const void* text, int16_t first, int16_t count);
int16_t CharWidth(int16_t character);
void GetFontInfo(FontInfo* info);
// Draws at the pen's position (the baseline's left end) in the fore colour and moves the pen past it.
void DrawString(ConstStr255Param text);
void DrawText(const void* text, int16_t first, int16_t count);
void DrawChar(int16_t character);
// Erases the box, then draws the Mac Roman text wrapped at word boundaries inside it.
void TETextBox(const void* text, int32_t length, const Rect* box, int16_t justification);
