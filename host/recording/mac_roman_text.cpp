// Text crossing between the command line (UTF-8) and the extension (Mac OS Roman).
#include "recording/mac_roman_text.h"

#include <iconv.h>

#include <vector>

namespace lumet {

namespace {
// Converts whole strings between the two encodings through iconv, giving nothing when the
// converter cannot be opened or the conversion fails.
std::optional<std::string> Convert(const char* to, const char* from, const std::string& text) {
  iconv_t converter = iconv_open(to, from);
  if (converter == iconv_t(-1)) return std::nullopt;
  // The extra four bytes keep the buffer from being empty for empty text.
  std::vector<char> out(text.size() * 4 + 4);
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  char* dst = out.data();
  size_t outLeft = out.size();
  const size_t result = iconv(converter, &in, &inLeft, &dst, &outLeft);
  iconv_close(converter);
  if (result == size_t(-1)) return std::nullopt;
  return std::string(out.data(), dst);
}
}  // namespace

// On failure the text comes back unchanged, so callers cannot tell the two cases apart.
std::string MacRomanToUtf8(const std::string& text) { return Convert("UTF-8", "MACINTOSH", text).value_or(text); }

std::optional<std::string> Utf8ToMacRoman(const std::string& text) { return Convert("MACINTOSH", "UTF-8", text); }

}  // namespace lumet
