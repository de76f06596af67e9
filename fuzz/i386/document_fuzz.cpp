// Fuzzes the document reader: any text, as JSON or not, through the strict
// checks and the hex decoding of the stored block. A document that is read
// must write back to a text that reads back to the same document; one that is
// refused is refused in one short line, however long or deep the text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/documents/document.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  lumet::HostDocument document;
  try {
    document = lumet::ParseDocumentText(text);
  } catch (const lumet::DocumentError& error) {
    const std::string message = error.what();
    Check(message.find('\n') == std::string::npos && message.size() <= 400);
    return 0;
  }
  Check(document.settings.channelCount >= 1 && document.settings.channelCount <= 32);
  Check(document.settings.listSeparator != document.settings.decimalSeparator);
  const lumet::HostDocument again = lumet::ParseDocumentText(lumet::DocumentText(document));
  Check(again.settings.channelCount == document.settings.channelCount);
  Check(again.settings.rateIndex == document.settings.rateIndex);
  Check(again.settings.listSeparator == document.settings.listSeparator);
  Check(again.settings.decimalSeparator == document.settings.decimalSeparator);
  Check(bool(again.settingsBlock) == bool(document.settingsBlock));
  if (document.settingsBlock) {
    Check(again.settingsBlock->bytes == document.settingsBlock->bytes);
    Check(again.settingsBlock->byteOrder == document.settingsBlock->byteOrder);
  }
  return 0;
}
