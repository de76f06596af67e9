// Builds stored settings blocks byte by byte for tests.
#include "tests/support/settings_block_builder.h"

namespace testing_blocks {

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
  std::vector<uint8_t> bytes(SettingsHeaderSize);
  SettingsHeader header;
  header.form = layout.form;
  header.rateIndex = layout.rateIndex;
  header.previewSpanItem = layout.previewSpanItem;
  header.sendFormulas = layout.sendFormulas;
  header.showSampled = layout.showSampled;
  header.listSeparator = static_cast<uint8_t>(layout.listSeparator);
  header.decimalSeparator = static_cast<uint8_t>(layout.decimalSeparator);
  WriteSettingsHeader(header, bytes.data(), order);
  for (const EntrySpec& entry : layout.entries) {
    uint8_t fixed[CompactEntryFixedSize];
    BlockWriter writer(fixed, order);
    writer.WriteU8(entry.enabled);
    writer.WriteU8(entry.explicitRange);
    writer.WriteI16(entry.rangeIndex);
    writer.WriteI16(entry.decimals);
    writer.WriteF32(entry.top);
    writer.WriteF32(entry.bottom);
    bytes.insert(bytes.end(), fixed, fixed + CompactEntryFixedSize);
    for (const std::string* text : {&entry.units, &entry.formula}) {
      bytes.push_back(static_cast<uint8_t>(text->size()));
      bytes.insert(bytes.end(), text->begin(), text->end());
    }
  }
  return bytes;
}

}  // namespace testing_blocks
