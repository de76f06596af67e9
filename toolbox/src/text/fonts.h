// The DejaVu faces behind the toolbox's font numbers, rendered with FreeType
// into cached anti-aliased glyphs.
#pragma once

#include <cstdint>
#include <vector>

namespace toolbox {

struct Glyph {
  int32_t width = 0;
  int32_t height = 0;
  int32_t left = 0;     // from the pen to the bitmap's left edge
  int32_t top = 0;      // from the baseline up to the bitmap's top edge
  int32_t advance = 0;  // whole pixels
  std::vector<uint8_t> coverage;
};

struct FontMetrics {
  int16_t ascent = 0;
  int16_t descent = 0;
  int16_t leading = 0;
  int16_t widMax = 0;
};

// The face for a font number, size (0 = 12) and style; answers false when no font file loads.
struct FontChoice {
  int16_t font = 0;
  int16_t size = 0;
  int16_t face = 0;
};

// The glyph of a Mac Roman character; an empty glyph when no font is available.
const Glyph& GlyphFor(const FontChoice& choice, uint8_t character);
FontMetrics MetricsFor(const FontChoice& choice);
int32_t TextPixelWidth(const FontChoice& choice, const uint8_t* text, int32_t count);

}  // namespace toolbox
