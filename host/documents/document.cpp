// Reading and writing host documents as JSON files.
#include "host/documents/document.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace lumet {
namespace {

using nlohmann::json;

constexpr int DocumentVersion = 1;

std::string HexText(const std::vector<uint8_t>& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (uint8_t byte : bytes) {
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
  if (text.size() % 2 != 0) throw DocumentError("settings block: odd number of hex digits");
  std::vector<uint8_t> bytes(text.size() / 2);
  for (size_t i = 0; i < bytes.size(); ++i) {
    int high = HexDigit(text[2 * i]), low = HexDigit(text[2 * i + 1]);
    if (high < 0 || low < 0) throw DocumentError("settings block: not a hex digit at " + std::to_string(2 * i));
    bytes[i] = static_cast<uint8_t>(high << 4 | low);
  }
  return bytes;
}

int16_t Int16Field(const json& host, const char* name, int16_t fallback) {
  if (!host.contains(name)) return fallback;
  int64_t value = host.at(name).get<int64_t>();
  if (value < INT16_MIN || value > INT16_MAX) throw DocumentError(std::string(name) + " out of range");
  return static_cast<int16_t>(value);
}

char SeparatorField(const json& host, const char* name, char fallback) {
  if (!host.contains(name)) return fallback;
  std::string text = host.at(name).get<std::string>();
  if (text.size() != 1 || static_cast<unsigned char>(text[0]) >= 0x80) {
    throw DocumentError(std::string(name) + " must be one ASCII character");
  }
  return text[0];
}

std::string SystemError(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

}  // namespace

const char* ByteOrderName(BlockByteOrder order) { return order == BlockByteOrder::Big ? "big" : "little"; }

BlockByteOrder ParseByteOrder(const std::string& name) {
  if (name == "little") return BlockByteOrder::Little;
  if (name == "big") return BlockByteOrder::Big;
  throw DocumentError("byte order must be \"little\" or \"big\", not \"" + name + "\"");
}

std::string DocumentText(const HostDocument& document) {
  json host = {
      {"channelCount", document.settings.channelCount},
      {"listSeparator", std::string(1, document.settings.listSeparator)},
      {"decimalSeparator", std::string(1, document.settings.decimalSeparator)},
      {"rateIndex", document.settings.rateIndex},
  };
  json root = {{"lumetDocument", DocumentVersion}, {"host", host}};
  if (document.settingsBlock) {
    root["settingsBlock"] = {{"byteOrder", ByteOrderName(document.settingsBlock->byteOrder)},
                             {"hex", HexText(document.settingsBlock->bytes)}};
  }
  return root.dump(2) + "\n";
}

HostDocument ParseDocumentText(const std::string& text) {
  HostDocument document;
  try {
    json root = json::parse(text);
    if (!root.is_object() || root.value("lumetDocument", 0) != DocumentVersion) {
      throw DocumentError("not a Lumet document (version 1)");
    }
    if (root.contains("host")) {
      const json& host = root.at("host");
      HostSettings& settings = document.settings;
      settings.channelCount = Int16Field(host, "channelCount", settings.channelCount);
      settings.rateIndex = Int16Field(host, "rateIndex", settings.rateIndex);
      settings.listSeparator = SeparatorField(host, "listSeparator", settings.listSeparator);
      settings.decimalSeparator = SeparatorField(host, "decimalSeparator", settings.decimalSeparator);
    }
    if (root.contains("settingsBlock") && !root.at("settingsBlock").is_null()) {
      const json& block = root.at("settingsBlock");
      StoredBlock stored;
      stored.byteOrder = ParseByteOrder(block.value("byteOrder", std::string("little")));
      stored.bytes = HexBytes(block.at("hex").get<std::string>());
      document.settingsBlock = stored;
    }
  } catch (const json::exception& error) {
    throw DocumentError(error.what());
  }
  return document;
}

HostDocument ReadDocument(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw DocumentError(SystemError("cannot open document", path));
  std::ostringstream text;
  text << file.rdbuf();
  try {
    return ParseDocumentText(text.str());
  } catch (const DocumentError& error) {
    throw DocumentError("cannot read document " + path + ": " + error.what());
  }
}

void WriteDocument(const std::string& path, const HostDocument& document) {
  std::string temporary = path + ".tmp" + std::to_string(getpid());
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    if (!file) throw DocumentError(SystemError("cannot write document", temporary));
    file << DocumentText(document);
    file.flush();
    if (!file) {
      std::remove(temporary.c_str());
      throw DocumentError(SystemError("cannot write document", temporary));
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::string message = SystemError("cannot replace document", path);
    std::remove(temporary.c_str());
    throw DocumentError(message);
  }
}

std::vector<uint8_t> ReadBlockFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw DocumentError(SystemError("cannot open block file", path));
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace lumet
