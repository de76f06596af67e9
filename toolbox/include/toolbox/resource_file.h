// The toolbox's resource-file format: one file holds typed, numbered blocks of
// bytes. This module reads and writes whole files; the Resource Manager serves them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "toolbox/types.h"

// File layout (all values big-endian; offsets from the start of the file):
//
// | offset | size | field                                                    |
// |--------|------|----------------------------------------------------------|
// | 0      | 4    | magic 'WLRF'                                             |
// | 4      | 2    | format version, 1                                        |
// | 6      | 2    | resource count N                                         |
// | 8      | 4    | map offset (20)                                          |
// | 12     | 4    | names offset (map offset + 16 N)                         |
// | 16     | 4    | data offset (names offset + length of the names area)   |
// | map    | 16 N | one entry per resource, below                            |
// | names  |      | length-prefixed Mac OS Roman names, back to back         |
// | data   |      | the resources' bytes, back to back, to the end of file   |
//
// Map entry:
//
// | offset | size | field                                                    |
// |--------|------|----------------------------------------------------------|
// | 0      | 4    | resource type (four-character code)                      |
// | 4      | 2    | resource ID (int16)                                      |
// | 6      | 2    | name offset within the names area, 0xFFFF for no name    |
// | 8      | 4    | data offset within the data area                         |
// | 12     | 4    | data length                                              |
//
// A reader accepts a file only when every offset and length stays inside its
// area and no type and ID pair occurs twice.

constexpr OSType ResourceFileMagic = FourCharCode("WLRF");
constexpr uint16_t ResourceFileVersion = 1;

struct ResourceEntry {
  ResType type = 0;
  int16_t id = 0;
  std::string name;  // Mac OS Roman, at most 255 bytes; empty for none
  std::string data;  // the resource's bytes in their big-endian layout
};

// The bytes of a resource file holding the entries in the given order. Names
// longer than 255 bytes are cut; the caller keeps type and ID pairs unique.
std::string SerializeResourceFile(const std::vector<ResourceEntry>& entries);

// Reads a file's bytes into entries; false with a one-line reason when the
// bytes are not a well-formed resource file (entries is then empty).
bool ParseResourceFile(std::string_view bytes, std::vector<ResourceEntry>& entries, std::string* error);

// Whole-file helpers. WriteResourceFile replaces the file only once all of it
// is written, so a failure leaves any earlier file in place.
bool ReadResourceFile(const std::string& path, std::vector<ResourceEntry>& entries, std::string* error);
bool WriteResourceFile(const std::string& path, const std::vector<ResourceEntry>& entries, std::string* error);
