// The dialog's fixed settings block.
#include "extension/dialog/dialog_block.h"

namespace {

uint8_t* BlockBytes(InstanceHandle h) {
  Handle block = (*h)->settingsBlock;
  // The master pointer is tested too, since a purged handle is itself not null. The three
  // functions below rely on this one null result.
  if (block == nullptr || *block == nullptr) return nullptr;
  return reinterpret_cast<uint8_t*>(*block);
}

}  // namespace

SettingsHeader DialogBlockHeader(InstanceHandle h) {
  const uint8_t* bytes = BlockBytes(h);
  if (bytes == nullptr) return SettingsHeader{};
  BlockReader reader(bytes, bytes + SettingsHeaderSize);
  return ReadSettingsHeader(reader);
}

void SetDialogBlockHeader(InstanceHandle h, const SettingsHeader& header) {
  uint8_t* bytes = BlockBytes(h);
  if (bytes != nullptr) WriteSettingsHeader(header, bytes);
}

uint8_t* DialogChannelRecord(InstanceHandle h, int n) {
  uint8_t* bytes = BlockBytes(h);
  if (bytes == nullptr || n < 1 || n > MaxChannels) return nullptr;
  // Records follow the header without gaps: channel 1 starts at SettingsHeaderSize, channel 3 two
  // records further on.
  return bytes + SettingsHeaderSize + (n - 1) * ChannelRecordSize;
}
