// Shared text helpers: the current port's font choice, drawing a run of Mac
// Roman characters, and breaking text into lines that fit a width.
#pragma once

#include <cstdint>
#include <vector>

#include "toolbox/src/quickdraw/quickdraw_port.h"
#include "toolbox/src/text/fonts.h"

namespace toolbox {

FontChoice PortFont(const OpaqueGrafPort& port);

// Draws characters with the baseline's left end at (h, v) in the port's fore colour;
// answers the width drawn.
int32_t DrawRun(OpaqueGrafPort& port, int32_t h, int32_t v, const uint8_t* text, int32_t count);

struct TextLine {
  int32_t start = 0;
  int32_t length = 0;  // without the break (space or return) that ends it
};
// Breaks at spaces and returns; a word longer than the width is broken between characters.
std::vector<TextLine> WrapText(const FontChoice& choice, const uint8_t* text, int32_t count, int32_t width);

}  // namespace toolbox
