// Builds stored settings blocks byte by byte for tests, in either byte order,
// with texts of any length (the stored length bytes are the texts' own).
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "extension/settings/block_codec.h"

namespace testing_blocks {

// The byte order of the machine the tests run on, known apart from the codec.
constexpr ByteOrder MachineByteOrder = std::endian::native == std::endian::big ? ByteOrder::Big : ByteOrder::Little;

struct EntrySpec {
  uint8_t enabled = 0;
  uint8_t explicitRange = 0;
  int16_t rangeIndex = DefaultRangeIndex;
  int16_t decimals = DefaultDecimals;
  float top = 10.0f;
  float bottom = -10.0f;
  std::string units = "V";  // Mac OS Roman bytes
  std::string formula = "sin(t)";
};

struct BlockLayout {
  int16_t form = 4293;
  int16_t rateIndex = 8;
  int16_t previewSpanItem = 2;
  uint8_t sendFormulas = 0;
  uint8_t showSampled = 1;
  char listSeparator = ',';
  char decimalSeparator = '.';
  std::vector<EntrySpec> entries;
};

// A layout with count entries: entry k has formula "sin(k*t)" (k from 1), units "V".
BlockLayout DefaultBlockLayout(int count = 32);

// The block as the extension stores it, in the given byte order.
std::vector<uint8_t> BuildCompactBlock(const BlockLayout& layout, ByteOrder order = MachineByteOrder);

}  // namespace testing_blocks
