// A host document: the host's settings and the extension's stored settings
// block, kept as a JSON file.
//
//   {
//     "lumetDocument": 1,
//     "host": { "channelCount": 16, "listSeparator": ",", "decimalSeparator": ".",
//               "rateIndex": 8 },
//     "settingsBlock": { "byteOrder": "little", "hex": "c510080002000001..." }
//   }
//
// "settingsBlock" is absent (or null) while the extension has stored nothing;
// "byteOrder" is the order of the machine that wrote the block ("little" or
// "big"). Documents are read strictly, and a field that is wrong is named, with
// at most a short excerpt of its value: no key twice in an object, no key but
// those above, containers at most 64 deep, nothing after the document but
// white space (a leading byte-order mark is skipped); the version is the integer 1; channelCount an integer from 1 to
// 32; each separator one printable ASCII character that is no letter, digit, blank or one of + - * / ^ ( ) [ ] { }, the
// two different; at most 4 MiB in all (a raw block file too); only regular files are read.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/core/host.h"

namespace lumet {

enum class BlockByteOrder { Little, Big };

// This machine's order.
constexpr BlockByteOrder NativeBlockByteOrder =
    __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__ ? BlockByteOrder::Big : BlockByteOrder::Little;

const char* ByteOrderName(BlockByteOrder order);
// "little" or "big"; throws DocumentError for anything else.
BlockByteOrder ParseByteOrder(const std::string& name);

struct StoredBlock {
  std::vector<uint8_t> bytes;
  BlockByteOrder byteOrder = NativeBlockByteOrder;
};

struct HostDocument {
  HostSettings settings;
  std::optional<StoredBlock> settingsBlock;
};

// A document that cannot be read or written; what() is one line for the user.
struct DocumentError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The most a document or a raw block file may hold.
constexpr int64_t MaxDocumentBytes = int64_t(4) << 20;

HostDocument ReadDocument(const std::string& path);
// Writes an exclusive temporary file beside path, syncs it and renames it over
// path, so the old document stays whole until the new one is.
void WriteDocument(const std::string& path, const HostDocument& document);

// The document's JSON text, and back (the file operations use these).
std::string DocumentText(const HostDocument& document);
HostDocument ParseDocumentText(const std::string& text);

// A raw stored block from a file, whole.
std::vector<uint8_t> ReadBlockFile(const std::string& path);

// A regular file of at most MaxDocumentBytes, whole; what names it in messages.
std::string ReadWholeFile(const std::string& path, const std::string& what);

}  // namespace lumet
