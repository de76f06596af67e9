// Reading and writing the toolbox's resource files (layout in resource_file.h).
#include "toolbox/resource_file.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <utility>

namespace {

// Turns a list of typed, numbered and optionally named resources into one big-endian byte string
// and back, and moves that string to and from disk. The layout is a 20-byte header, a map of
// 16-byte entries, the names, then the data. Header offsets count from the start of the file,
// while the map's name and data offsets count from the start of their own area. Parsing checks the
// offsets before using them and hands over its entries once the whole file has passed.
constexpr size_t HeaderSize = 20;
constexpr size_t MapEntrySize = 16;
constexpr uint16_t NoName = 0xFFFF;

void PutU16(std::string& out, uint16_t value) {
  out += char(value >> 8);
  out += char(value);
}

void PutU32(std::string& out, uint32_t value) {
  PutU16(out, uint16_t(value >> 16));
  PutU16(out, uint16_t(value));
}

// The caller must have checked that both bytes exist. The uint8_t casts keep a byte of 0x80 or
// more from being sign-extended where char is signed: bytes 01 80 give 0x0180, or 384.
uint16_t GetU16(std::string_view bytes, size_t offset) {
  return uint16_t((uint8_t(bytes[offset]) << 8) | uint8_t(bytes[offset + 1]));
}

uint32_t GetU32(std::string_view bytes, size_t offset) {
  return (uint32_t(GetU16(bytes, offset)) << 16) | GetU16(bytes, offset + 2);
}

bool Fail(std::string* error, std::string message) {
  if (error != nullptr) *error = std::move(message);
  return false;
}

}  // namespace

std::string SerializeResourceFile(const std::vector<ResourceEntry>& entries) {
  std::string map;
  std::string names;
  std::string data;
  for (const ResourceEntry& entry : entries) {
    PutU32(map, entry.type);
    PutU16(map, uint16_t(entry.id));
    // Name offsets are 16-bit: a name that would start beyond them is dropped.
    if (entry.name.empty() || names.size() > NoName - 256) {
      // The last start allowed is 65535 - 256 = 65279; a name there takes at most 256 bytes with
      // its length byte, so no stored offset can equal NoName.
      PutU16(map, NoName);
    } else {
      const size_t length = entry.name.size() > 255 ? 255 : entry.name.size();
      PutU16(map, uint16_t(names.size()));
      names += char(length);
      names.append(entry.name, 0, length);
    }
    PutU32(map, uint32_t(data.size()));
    PutU32(map, uint32_t(entry.data.size()));
    data += entry.data;
  }
  std::string file;
  // With two entries the map takes 32 bytes, so the names begin at 52; a single name "OK" takes 3
  // bytes and puts the data at 55.
  const uint32_t namesOffset = uint32_t(HeaderSize + map.size());
  PutU32(file, ResourceFileMagic);
  PutU16(file, ResourceFileVersion);
  PutU16(file, uint16_t(entries.size()));
  PutU32(file, HeaderSize);
  PutU32(file, namesOffset);
  PutU32(file, uint32_t(namesOffset + names.size()));
  return file + map + names + data;
}

bool ParseResourceFile(std::string_view bytes, std::vector<ResourceEntry>& entries, std::string* error) {
  entries.clear();
  if (bytes.size() < HeaderSize || GetU32(bytes, 0) != ResourceFileMagic)
    return Fail(error, "not a resource file (bad magic)");
  if (GetU16(bytes, 4) != ResourceFileVersion) return Fail(error, "unsupported resource file version");
  const size_t count = GetU16(bytes, 6);
  const size_t mapOffset = GetU32(bytes, 8);
  const size_t namesOffset = GetU32(bytes, 12);
  const size_t dataOffset = GetU32(bytes, 16);
  // The order matters: mapOffset must be known to lie within bytes before it is subtracted.
  // Dividing the space left by the entry size also bounds count ahead of the reserve below.
  if (mapOffset < HeaderSize || mapOffset > bytes.size() || count > (bytes.size() - mapOffset) / MapEntrySize ||
      namesOffset < mapOffset + count * MapEntrySize || dataOffset < namesOffset || dataOffset > bytes.size())
    return Fail(error, "resource file areas overlap or run past the end");
  const std::string_view names = bytes.substr(namesOffset, dataOffset - namesOffset);
  const std::string_view data = bytes.substr(dataOffset);
  std::set<std::pair<ResType, int16_t>> seen;
  std::vector<ResourceEntry> result;
  result.reserve(count);
  for (size_t index = 0; index < count; ++index) {
    const size_t at = mapOffset + index * MapEntrySize;
    ResourceEntry entry;
    entry.type = GetU32(bytes, at);
    entry.id = int16_t(GetU16(bytes, at + 4));
    const size_t nameAt = GetU16(bytes, at + 6);
    const size_t start = GetU32(bytes, at + 8);
    const size_t length = GetU32(bytes, at + 12);
    if (nameAt != NoName) {
      // The first test makes the length byte readable, the second compares it with what follows:
      // in a 10-byte area, a name at 6 may hold at most 3 bytes.
      if (nameAt >= names.size() || size_t(uint8_t(names[nameAt])) > names.size() - nameAt - 1)
        return Fail(error, "resource name runs past its area");
      entry.name = std::string(names.substr(nameAt + 1, uint8_t(names[nameAt])));
    }
    if (start > data.size() || length > data.size() - start) return Fail(error, "resource data runs past the end");
    entry.data = std::string(data.substr(start, length));
    if (!seen.insert({entry.type, entry.id}).second) return Fail(error, "a resource type and ID occur twice");
    result.push_back(std::move(entry));
  }
  entries = std::move(result);
  return true;
}

bool ReadResourceFile(const std::string& path, std::vector<ResourceEntry>& entries, std::string* error) {
  entries.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(error, "cannot open " + path);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return Fail(error, "cannot read " + path);
  return ParseResourceFile(bytes, entries, error);
}

// Writes a sibling file and renames it over the target, so a failed write leaves the old file at
// path as it was.
bool WriteResourceFile(const std::string& path, const std::vector<ResourceEntry>& entries, std::string* error) {
  const std::string bytes = SerializeResourceFile(entries);
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return Fail(error, "cannot write " + temporary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Closing flushes the buffer, so a full disk shows up in the test below, before the rename.
    out.close();
    if (!out) {
      std::remove(temporary.c_str());
      return Fail(error, "cannot write " + temporary);
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return Fail(error, "cannot replace " + path);
  }
  return true;
}
