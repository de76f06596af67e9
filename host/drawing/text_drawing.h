// Text placed by the host: at a point with a justification, and cut with an
// ellipsis to a width. Texts are Mac Roman, drawn in the current port.
#pragma once

#include <string>

#include "toolbox/types.h"

namespace lumet {

// Where a text lies against its anchor point: Right puts its right end there.
enum class TextJustification : int16_t { Right = -1, Left = 0, Centre = 1 };

// Draws the text with its baseline at v, placed against h by the justification.
void DrawMacRomanAt(const std::string& text, int16_t h, int16_t v, TextJustification justification);

// Pixel width of a text in the current font.
int TextPixelWidth(const std::string& text);

// The text, or as much of it as fits in width pixels followed by an ellipsis.
std::string FitText(const std::string& text, int width);

}  // namespace lumet
