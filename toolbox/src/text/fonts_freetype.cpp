// Loads the DejaVu Sans family with FreeType and caches rendered glyphs per
// face, pixel size and character.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>

#include "toolbox/src/system/platform_links.h"
#include "toolbox/src/text/fonts.h"
#include "toolbox/text.h"

namespace toolbox {
namespace {

// Turns a font choice and a character into a cached bitmap, and takes line metrics and text widths
// from the same faces. The style bits pick a face kind and the size becomes a pixel size; the font
// number is not consulted. One shared library object opens font files on first demand, keeps them
// open and holds the glyph cache. Widths are sums of cached advances, so measuring a text also
// renders its glyphs for later drawing.
enum class FaceKind { Regular, Bold, Condensed, CondensedBold, Italic, BoldItalic, Count };

const char* FaceFile(FaceKind kind) {
  switch (kind) {
    case FaceKind::Bold:
      return "DejaVuSans-Bold.ttf";
    case FaceKind::Condensed:
      return "DejaVuSansCondensed.ttf";
    case FaceKind::CondensedBold:
      return "DejaVuSansCondensed-Bold.ttf";
    case FaceKind::Italic:
      return "DejaVuSans-Oblique.ttf";
    case FaceKind::BoldItalic:
      return "DejaVuSans-BoldOblique.ttf";
    default:
      return "DejaVuSans.ttf";
  }
}

class FontLibrary {
 public:
  FontLibrary() {
    if (FT_Init_FreeType(&library) != 0) library = nullptr;
  }
  ~FontLibrary() {
    for (FT_Face face : faces)
      if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }

  // The face of a kind, falling back to the regular face when a variant is missing.
  FT_Face Face(FaceKind kind) {
    size_t index = size_t(kind);
    // A failed open is remembered too, so the folders are searched once per kind and not on each
    // lookup.
    if (!tried[index]) {
      tried[index] = true;
      faces[index] = Open(FaceFile(kind));
    }
    // The recursion ends at Regular; if that file is missing as well, the answer is null and
    // callers must check for it.
    if (faces[index] == nullptr && kind != FaceKind::Regular) return Face(FaceKind::Regular);
    return faces[index];
  }

  std::map<std::tuple<int, int, uint8_t>, Glyph> glyphs;

 private:
  FT_Face Open(const char* file) {
    if (library == nullptr) return nullptr;
    std::vector<std::string> folders;
    if (const char* folder = std::getenv("WAVELORE_FONT_DIR")) folders.push_back(folder);
    folders.push_back("/usr/share/fonts/truetype/dejavu");
    folders.push_back("/usr/share/fonts/TTF");
    folders.push_back("/usr/share/fonts/dejavu");
    for (const std::string& folder : folders) {
      FT_Face face = nullptr;
      if (FT_New_Face(library, (folder + "/" + file).c_str(), 0, &face) == 0) return face;
    }
    return nullptr;
  }

  FT_Library library = nullptr;
  FT_Face faces[size_t(FaceKind::Count)] = {};
  bool tried[size_t(FaceKind::Count)] = {};
};

FontLibrary& Library() {
  static FontLibrary library;
  return library;
}

FaceKind KindFor(const FontChoice& choice) {
  bool isBold = (choice.face & bold) != 0, isCondensed = (choice.face & condense) != 0;
  // Italic is tested before condensed because no kind combines the two: italic with condense gives
  // Italic.
  if ((choice.face & italic) != 0) return isBold ? FaceKind::BoldItalic : FaceKind::Italic;
  if (isCondensed) return isBold ? FaceKind::CondensedBold : FaceKind::Condensed;
  return isBold ? FaceKind::Bold : FaceKind::Regular;
}

int PixelSize(const FontChoice& choice) { return choice.size <= 0 ? 12 : std::min<int>(choice.size, 255); }

FT_Face SizedFace(const FontChoice& choice) {
  FT_Face face = Library().Face(KindFor(choice));
  // A face is shared by all sizes and still holds the size of the last request, so the size is set
  // each time.
  if (face != nullptr) FT_Set_Pixel_Sizes(face, 0, FT_UInt(PixelSize(choice)));
  return face;
}

}  // namespace

const Glyph& GlyphFor(const FontChoice& choice, uint8_t character) {
  auto key = std::make_tuple(int(KindFor(choice)), PixelSize(choice), character);
  auto& cache = Library().glyphs;
  auto found = cache.find(key);
  if (found != cache.end()) return found->second;
  // Inserting before rendering leaves an empty glyph behind on failure, so the attempt is not
  // repeated. std::map keeps references valid across later insertions, which lets callers hold on
  // to the result.
  Glyph& glyph = cache[key];
  FT_Face face = SizedFace(choice);
  if (face == nullptr) return glyph;
  FT_ULong code = links::RomanToUnicode(character);
  if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return glyph;
  FT_GlyphSlot slot = face->glyph;
  glyph.width = int32_t(slot->bitmap.width);
  glyph.height = int32_t(slot->bitmap.rows);
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  // Advances are 26.6 fixed point, and adding 32 rounds to the nearest pixel: 470 / 64 is 7.34,
  // and (470 + 32) >> 6 gives 7.
  glyph.advance = int32_t((slot->advance.x + 32) >> 6);
  // The next load reuses the slot, so the pixels are copied. Source rows are stepped by pitch,
  // which can exceed the width; the copy is packed.
  glyph.coverage.resize(size_t(glyph.width) * size_t(glyph.height));
  for (int32_t row = 0; row < glyph.height; ++row)
    for (int32_t column = 0; column < glyph.width; ++column)
      glyph.coverage[size_t(row) * size_t(glyph.width) + size_t(column)] =
          slot->bitmap.buffer[row * slot->bitmap.pitch + column];
  return glyph;
}

FontMetrics MetricsFor(const FontChoice& choice) {
  FontMetrics metrics;
  FT_Face face = SizedFace(choice);
  if (face == nullptr) return metrics;
  const FT_Size_Metrics& size = face->size->metrics;
  // Ascent and descent round up: 711 / 64 is 11.1 and becomes 12. FreeType's descender is negative
  // below the baseline, hence the sign change.
  metrics.ascent = int16_t((size.ascender + 63) >> 6);
  metrics.descent = int16_t((-size.descender + 63) >> 6);
  int32_t height = int32_t((size.height + 32) >> 6);
  // Rounding up can push ascent plus descent past the height, as 12 + 3 against 14, so leading
  // stops at 0.
  metrics.leading = int16_t(std::max(0, height - metrics.ascent - metrics.descent));
  metrics.widMax = int16_t((size.max_advance + 63) >> 6);
  return metrics;
}

int32_t TextPixelWidth(const FontChoice& choice, const uint8_t* text, int32_t count) {
  int32_t width = 0;
  for (int32_t i = 0; i < count; ++i) width += GlyphFor(choice, text[i]).advance;
  return width;
}

}  // namespace toolbox
