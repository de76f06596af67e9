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
// "big"). Separators are one ASCII character each.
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

HostDocument ReadDocument(const std::string& path);
// Writes a temporary file beside path and renames it over path, so the old
// document stays whole until the new one is.
void WriteDocument(const std::string& path, const HostDocument& document);

// The document's JSON text, and back (the file operations use these).
std::string DocumentText(const HostDocument& document);
HostDocument ParseDocumentText(const std::string& text);

// A raw stored block from a file, whole.
std::vector<uint8_t> ReadBlockFile(const std::string& path);

}  // namespace lumet
