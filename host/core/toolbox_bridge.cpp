// Stand-in bodies for the toolbox operations the host needs, until the
// toolbox's resource and memory managers are part of the build.
#include "core/toolbox_bridge.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace lumet {
namespace {

// Converts text between Mac Roman and UTF-8 through iconv, and keeps the current resource file,
// the next reference number and the last memory error in three variables shared by the functions
// below. Opening makes the new number current; UseResourceFile switches it afterwards.
OSErr gMemError = noErr;
int16_t gCurrentFile = NoResourceFile;
int16_t gNextFile = 1;

std::string Convert(std::string_view text, const char* to, const char* from) {
  iconv_t converter = iconv_open(to, from);
  // Without a converter for this pair the text passes through unchanged.
  if (converter == iconv_t(-1)) return std::string(text);
  std::string out;
  std::vector<char> buffer(text.size() * 4 + 16);
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  // iconv advances in and inLeft itself, so each pass goes on where the last one stopped. E2BIG
  // only means that buffer is full: its content is already in out and the next pass reuses it.
  while (inLeft > 0) {
    char* outPtr = buffer.data();
    size_t outLeft = buffer.size();
    size_t done = iconv(converter, &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer.data(), outPtr);
    if (done == size_t(-1) && errno != E2BIG) {
      out.push_back('?');  // a character with no counterpart
      // Skipping a byte keeps inLeft falling; without it the same error would repeat forever.
      ++in;
      --inLeft;
    }
  }
  iconv_close(converter);
  return out;
}

}  // namespace

int16_t OpenResourceFileAt(const std::string&) {
  gCurrentFile = gNextFile++;
  return gCurrentFile;
}
void CloseResourceFileRef(int16_t) {}
int16_t CurrentResourceFile() { return gCurrentFile; }
void UseResourceFile(int16_t file) { gCurrentFile = file; }
std::string ResourceFileString(int16_t, int16_t, int16_t) { return {}; }

void ReportMemError(OSErr error) { gMemError = error; }
OSErr CurrentMemError() { return gMemError; }

void InstallHostResourceAllocator() {}

std::string MacRomanToUtf8(std::string_view macRoman) { return Convert(macRoman, "UTF-8", "MACINTOSH"); }
// TRANSLIT lets iconv put a similar character where Mac Roman lacks the exact one.
std::string Utf8ToMacRoman(std::string_view utf8) { return Convert(utf8, "MACINTOSH//TRANSLIT", "UTF-8"); }

}  // namespace lumet
