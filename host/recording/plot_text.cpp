// Text on the plot canvas, rendered with FreeType from the system's sans font.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <vector>

#include "recording/plot_canvas.h"

namespace lumet {

namespace {

constexpr const char* FontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int FontPixels = 12;

// Decodes without validating: input that ends inside a sequence still yields a point, built from
// the bits read so far.
std::vector<uint32_t> CodePoints(const std::string& text) {
  std::vector<uint32_t> points;
  for (size_t i = 0; i < text.size();) {
    const uint8_t lead = uint8_t(text[i]);
    int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    // The mask drops the lead byte's length bits. For C3 A9, extra is 1, so C3 & 1F gives 3, and
    // the next byte makes it 3 << 6 | 29 = E9 (all hex).
    uint32_t point = extra == 0 ? lead : lead & (0x3F >> extra);
    ++i;
    for (; extra > 0 && i < text.size(); --extra, ++i) point = (point << 6) | (uint8_t(text[i]) & 0x3F);
    points.push_back(point);
  }
  return points;
}

// One face for the process, loaded on first use; null when the font is missing.
FT_Face Face() {
  static FT_Library library = nullptr;
  static FT_Face face = nullptr;
  // Set before loading, so a missing font costs one attempt and later calls get null at once.
  static bool tried = false;
  if (!tried) {
    tried = true;
    if (FT_Init_FreeType(&library) == 0 && FT_New_Face(library, FontPath, 0, &face) == 0) {
      FT_Set_Pixel_Sizes(face, 0, FontPixels);
    } else {
      face = nullptr;
    }
  }
  return face;
}

}  // namespace

void PlotCanvas::Text(const std::string& text, int x, int y, PlotColour colour, Align align) {
  FT_Face face = Face();
  if (face == nullptr) return;
  const std::vector<uint32_t> points = CodePoints(text);
  if (align != Align::Left) {
    int advance = 0;
    for (uint32_t point : points) {
      // Advances are in 1/64 pixel. Cutting each to whole pixels, as the drawing loop does, keeps
      // the measured width equal to the drawn one.
      if (FT_Load_Char(face, point, FT_LOAD_DEFAULT) == 0) advance += int(face->glyph->advance.x >> 6);
    }
    x -= align == Align::Right ? advance : advance / 2;
  }
  for (uint32_t point : points) {
    // Each load overwrites the face's one glyph slot, so a glyph is blended before the next is
    // loaded.
    if (FT_Load_Char(face, point, FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot glyph = face->glyph;
    const FT_Bitmap& bitmap = glyph->bitmap;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
      for (unsigned column = 0; column < bitmap.width; ++column) {
        const uint8_t coverage = bitmap.buffer[row * unsigned(bitmap.pitch) + column];
        // bitmap_top counts upwards from the baseline while y grows downwards: with y 20 and top
        // 9, the first row lands on 11.
        if (coverage != 0) BlendPixel(x + glyph->bitmap_left + int(column), y - glyph->bitmap_top + int(row), colour, coverage);
      }
    }
    x += int(glyph->advance.x >> 6);
  }
}

}  // namespace lumet
