// Reading and writing host documents as JSON files.
#include "host/documents/document.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

#include "host/core/output_set.h"
#include "host/documents/json_reader.h"
#include "lumet/wire_codes.h"

namespace lumet {
namespace {

using nlohmann::json;

// Turns a HostDocument into JSON text and back, and moves that text to and from disk. Reading goes
// from ReadWholeFile through ReadStrictJson to the field checks, which throw DocumentError on the
// first wrong field; ReadDocument then adds the path to the message. Writing builds the text with
// DocumentText and hands it to ReplaceFileContents. The stored block travels as hex digits with
// the name of its byte order and is not converted here.
constexpr int DocumentVersion = 1;

std::string HexText(const std::vector<uint8_t>& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (uint8_t byte : bytes) {
    // High half first: the byte 0xC5 becomes "c5", the order HexBytes reads back.
    text += digits[byte >> 4];
    text += digits[byte & 15];
  }
  return text;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::vector<uint8_t> HexBytes(const std::string& text) {
  // Checked first because the loop below takes digits in pairs. An empty text passes and gives an
  // empty block.
  if (text.size() % 2 != 0) throw DocumentError("settings block: odd number of hex digits");
  std::vector<uint8_t> bytes(text.size() / 2);
  for (size_t i = 0; i < bytes.size(); ++i) {
    int high = HexDigit(text[2 * i]), low = HexDigit(text[2 * i + 1]);
    // The position is that of the pair, counted from 0: a bad digit at index 3 is reported at 2.
    if (high < 0 || low < 0) throw DocumentError("settings block: not a hex digit at " + std::to_string(2 * i));
    bytes[i] = static_cast<uint8_t>(high << 4 | low);
  }
  return bytes;
}

// The characters a formula uses for itself, which no separator may be.
constexpr const char* FormulaCharacters = "+-*/^()[]{}";

// A field of the host object: an integer within [low, high], or the fallback when absent.
int16_t IntegerField(const json& host, const char* name, int low, int high, int16_t fallback) {
  // Only a missing key takes the fallback; a key with the value null goes on and is refused as no
  // integer.
  if (!host.contains(name)) return fallback;
  const json& field = host.at(name);
  const bool integer = field.is_number_integer();
  int64_t value = 0;
  // An unsigned value above INT64_MAX would turn negative as int64_t: 18446744073709551615 would
  // become -1, which the range of rateIndex allows. Clamping it to INT64_MAX makes it fail the
  // range test. A number such as 8.0 is not an integer to the parser and is refused.
  if (integer)
    value =
        field.is_number_unsigned() && field.get<uint64_t>() > uint64_t(INT64_MAX) ? INT64_MAX : field.get<int64_t>();
  if (!integer || value < low || value > high) {
    throw DocumentError(std::string("host.") + name + " must be an integer from " + std::to_string(low) + " to " +
                        std::to_string(high) + ", not " + JsonExcerpt(field));
  }
  // The cast loses nothing as long as callers pass bounds that fit in int16_t.
  return static_cast<int16_t>(value);
}

// A separator: one printable ASCII character that a formula does not use
// otherwise (no letter, digit, blank, operator or bracket).
char SeparatorField(const json& host, const char* name, char fallback) {
  if (!host.contains(name)) return fallback;
  const json& field = host.at(name);
  const std::string text = field.is_string() ? field.get<std::string>() : std::string();
  // A value that is no string, or not exactly one byte long, becomes 0 and so fails the test below
  // with the same message.
  const unsigned char c = text.size() == 1 ? static_cast<unsigned char>(text[0]) : 0;
  if (c <= 0x20 || c >= 0x7F || std::isalnum(c) || std::strchr(FormulaCharacters, c) != nullptr) {
    throw DocumentError(std::string("host.") + name +
                        " must be one printable ASCII character that is not a letter, a digit, a blank or one of " +
                        FormulaCharacters + ", not " + JsonExcerpt(field));
  }
  return static_cast<char>(c);
}

// Refuses a key of object that is not one of known, naming it and them.
void OnlyKnownKeys(const json& object, const char* where, std::initializer_list<const char*> known) {
  for (const auto& [key, value] : object.items()) {
    bool found = false;
    // key is a std::string, so this compares the characters and not the pointers.
    for (const char* name : known) found = found || key == name;
    if (found) continue;
    std::string names;
    for (const char* name : known) names += std::string(names.empty() ? "" : ", ") + name;
    throw DocumentError(std::string(where) + ": unknown key " + KeyExcerpt(key) + " (known: " + names + ")");
  }
}

// Reads errno, so call it straight after the failing call, before another one can change it.
std::string SystemError(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

}  // namespace

const char* ByteOrderName(BlockByteOrder order) { return order == BlockByteOrder::Big ? "big" : "little"; }

BlockByteOrder ParseByteOrder(const std::string& name) {
  // The match is exact: "Big" is refused.
  if (name == "little") return BlockByteOrder::Little;
  if (name == "big") return BlockByteOrder::Big;
  throw DocumentError("byte order must be \"little\" or \"big\", not " + KeyExcerpt(name));
}

std::string DocumentText(const HostDocument& document) {
  json host = {
      {"channelCount", document.settings.channelCount},
      {"listSeparator", std::string(1, document.settings.listSeparator)},
      {"decimalSeparator", std::string(1, document.settings.decimalSeparator)},
      {"rateIndex", document.settings.rateIndex},
  };
  json root = {{"lumetDocument", DocumentVersion}, {"host", host}};
  // Without a block the key is left out. A block that is present but empty is still written, with
  // an empty hex text.
  if (document.settingsBlock) {
    root["settingsBlock"] = {{"byteOrder", ByteOrderName(document.settingsBlock->byteOrder)},
                             {"hex", HexText(document.settingsBlock->bytes)}};
  }
  // The json type keeps its keys sorted, so "host" comes out before "lumetDocument" whatever the
  // order above.
  return root.dump(2) + "\n";
}

HostDocument ParseDocumentText(const std::string& text) {
  HostDocument document;
  try {
    const json root = ReadStrictJson(text);
    // Comes before the check for unknown keys, so that some other JSON file is reported as no
    // Lumet document and not by its first odd key.
    if (!root.is_object() || !root.contains("lumetDocument")) throw DocumentError("not a Lumet document");
    OnlyKnownKeys(root, "document", {"lumetDocument", "host", "settingsBlock"});
    const json& version = root.at("lumetDocument");
    // The type is tested first, so the value is fetched only from an integer; 1.0 and "1" are
    // refused.
    if (!version.is_number_integer() || version.get<int64_t>() != DocumentVersion) {
      throw DocumentError("lumetDocument must be the integer 1, not " + JsonExcerpt(version));
    }
    if (root.contains("host")) {
      const json& host = root.at("host");
      if (!host.is_object()) throw DocumentError("host must be an object, not " + JsonExcerpt(host));
      OnlyKnownKeys(host, "host", {"channelCount", "listSeparator", "decimalSeparator", "rateIndex"});
      HostSettings& settings = document.settings;
      // Each setting passes its present value as the fallback, so an absent field keeps the
      // default from HostSettings.
      settings.channelCount = IntegerField(host, "channelCount", 1, MaxChannels, settings.channelCount);
      settings.rateIndex = IntegerField(host, "rateIndex", INT16_MIN, INT16_MAX, settings.rateIndex);
      settings.listSeparator = SeparatorField(host, "listSeparator", settings.listSeparator);
      settings.decimalSeparator = SeparatorField(host, "decimalSeparator", settings.decimalSeparator);
      // Compared after both are read, since a document that gives just one separator can collide
      // with the default of the other.
      if (settings.listSeparator == settings.decimalSeparator) {
        throw DocumentError(std::string("host.listSeparator and host.decimalSeparator must differ, not both \"") +
                            settings.listSeparator + "\"");
      }
    }
    if (root.contains("settingsBlock") && !root.at("settingsBlock").is_null()) {
      const json& block = root.at("settingsBlock");
      if (!block.is_object()) throw DocumentError("settingsBlock must be an object or null");
      OnlyKnownKeys(block, "settingsBlock", {"byteOrder", "hex"});
      // Without a "byteOrder" key the block keeps the default, this machine's order.
      StoredBlock stored;
      if (block.contains("byteOrder")) {
        if (!block.at("byteOrder").is_string()) throw DocumentError("settingsBlock.byteOrder must be a text");
        stored.byteOrder = ParseByteOrder(block.at("byteOrder").get<std::string>());
      }
      // Once there is a block object, its hex text is required, though it may be empty.
      if (!block.contains("hex") || !block.at("hex").is_string())
        throw DocumentError("settingsBlock.hex must be a text of hex digits");
      stored.bytes = HexBytes(block.at("hex").get<std::string>());
      document.settingsBlock = stored;
    }
  } catch (const json::exception& error) {
    // Only the JSON library's own exceptions are turned into DocumentError here; those thrown
    // above pass through with their type, which ReadDocument relies on.
    throw DocumentError(error.what());
  }
  return document;
}

HostDocument ReadDocument(const std::string& path) {
  // Outside the try, because these messages already name the path.
  const std::string text = ReadWholeFile(path, "document");
  // NotJsonError derives from DocumentError, so its handler has to come first or it would never be
  // reached.
  try {
    return ParseDocumentText(text);
  } catch (const NotJsonError& error) {
    throw DocumentError(path + ": " + error.what());
  } catch (const DocumentError& error) {
    throw DocumentError("cannot read document " + path + ": " + error.what());
  }
}

void WriteDocument(const std::string& path, const HostDocument& document) {
  try {
    // The whole text is built before ReplaceFileContents starts, so a failure in building it
    // leaves the file untouched.
    ReplaceFileContents(path, DocumentText(document));
  } catch (const OutputError& error) {
    throw DocumentError(std::string("cannot save document: ") + error.what());
  }
}

std::vector<uint8_t> ReadBlockFile(const std::string& path) {
  const std::string bytes = ReadWholeFile(path, "block file");
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::string ReadWholeFile(const std::string& path, const std::string& what) {
  // Non-blocking, so that a FIFO is refused instead of waited on.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw DocumentError(SystemError("cannot open " + what, path));
  struct stat info {};
  std::string text;
  try {
    // Asks about the open descriptor and not the path, so the file checked is the file read, even
    // if the path is replaced meanwhile.
    if (fstat(fd, &info) != 0) throw DocumentError(SystemError("cannot read " + what, path));
    if (S_ISDIR(info.st_mode)) throw DocumentError("cannot read " + what + " " + path + ": it is a folder");
    if (!S_ISREG(info.st_mode)) throw DocumentError("cannot read " + what + " " + path + ": it is not a regular file");
    // Refuses a large file before reading it; one of exactly MaxDocumentBytes is accepted.
    if (info.st_size > MaxDocumentBytes) {
      throw DocumentError("cannot read " + what + " " + path + ": larger than " +
                          std::to_string(MaxDocumentBytes >> 20) + " MiB");
    }
    // The size may change while it is read: never more than the limit.
    char buffer[1 << 16];
    for (;;) {
      const ssize_t got = read(fd, buffer, sizeof buffer);
      // A read interrupted by a signal is tried again. Short reads need no care, since the loop
      // runs until read gives 0.
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) throw DocumentError(SystemError("cannot read " + what, path));
      if (got == 0) break;
      text.append(buffer, size_t(got));
      // Tested after each piece, so the text exceeds the limit by at most one buffer, 64 KiB,
      // before it is refused.
      if (text.size() > size_t(MaxDocumentBytes)) {
        throw DocumentError("cannot read " + what + " " + path + ": larger than " +
                            std::to_string(MaxDocumentBytes >> 20) + " MiB");
      }
    }
  } catch (...) {
    // Each throw above lands here, so the descriptor is closed on failure too; the message was
    // built before close could change errno.
    close(fd);
    throw;
  }
  close(fd);
  return text;
}

}  // namespace lumet
