// For whole-run tests: the programs they run (save2gdf, cmake, readelf) found
// on the PATH, a file's bytes, and a document holding a settings block.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "tests/support/settings_block_builder.h"

inline std::string ProgramPath(const std::string& name) {
  std::stringstream path(std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin");
  for (std::string folder; std::getline(path, folder, ':');) {
    if (!folder.empty() && access((folder + "/" + name).c_str(), X_OK) == 0) return folder + "/" + name;
  }
  return "/usr/bin/" + name;
}

inline std::string FileContents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A document (lumet -d) of channelCount channels whose stored settings block is layout's.
inline std::string DocumentWithBlock(const testing_blocks::BlockLayout& layout, int channelCount,
                                     char listSeparator = ',', char decimalSeparator = '.') {
  const std::vector<uint8_t> block = testing_blocks::BuildCompactBlock(layout);
  std::string hex;
  for (uint8_t byte : block) {
    static const char digits[] = "0123456789abcdef";
    hex += digits[byte >> 4];
    hex += digits[byte & 15];
  }
  return std::string(R"({"lumetDocument": 1, "host": {"channelCount": )") + std::to_string(channelCount) +
         R"(, "listSeparator": ")" + listSeparator + R"(", "decimalSeparator": ")" + decimalSeparator +
         R"(", "rateIndex": 8}, "settingsBlock": {"byteOrder": ")" +
         (testing_blocks::MachineByteOrder == ByteOrder::Little ? "little" : "big") + R"(", "hex": ")" + hex + R"("}})";
}
