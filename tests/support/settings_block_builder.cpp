// Builds stored settings blocks byte by byte for tests, with a writer of its
// own: a fault the codec's reader and writer share cannot pass through it.
#include "tests/support/settings_block_builder.h"

#include <algorithm>
#include <cstring>

namespace testing_blocks {
namespace {

// Appends the bytes of a value in memory, reversed when the block's order is
// not the machine's.
template <class Value>
void Put(std::vector<uint8_t>& bytes, Value value, ByteOrder order) {
  uint8_t raw[sizeof value];
  std::memcpy(raw, &value, sizeof value);
  if (order != MachineByteOrder) std::reverse(raw, raw + sizeof value);
  bytes.insert(bytes.end(), raw, raw + sizeof value);
}

void PutText(std::vector<uint8_t>& bytes, const std::string& text) {
  bytes.push_back(static_cast<uint8_t>(text.size()));
  bytes.insert(bytes.end(), text.begin(), text.end());
}

}  // namespace

BlockLayout DefaultBlockLayout(int count) {
  BlockLayout layout;
  for (int k = 1; k <= count; ++k) {
    EntrySpec entry;
    entry.formula = "sin(" + std::to_string(k) + "*t)";
    layout.entries.push_back(entry);
  }
  return layout;
}

std::vector<uint8_t> BuildCompactBlock(const BlockLayout& layout, ByteOrder order) {
  std::vector<uint8_t> bytes;
  Put(bytes, layout.form, order);
  Put(bytes, layout.rateIndex, order);
  Put(bytes, layout.previewSpanItem, order);
  bytes.push_back(layout.sendFormulas);
  bytes.push_back(layout.showSampled);
  bytes.push_back(static_cast<uint8_t>(layout.listSeparator));
  bytes.push_back(static_cast<uint8_t>(layout.decimalSeparator));
  for (const EntrySpec& entry : layout.entries) {
    bytes.push_back(entry.enabled);
    bytes.push_back(entry.explicitRange);
    Put(bytes, entry.rangeIndex, order);
    Put(bytes, entry.decimals, order);
    Put(bytes, entry.top, order);
    Put(bytes, entry.bottom, order);
    PutText(bytes, entry.units);
    PutText(bytes, entry.formula);
  }
  return bytes;
}

}  // namespace testing_blocks
