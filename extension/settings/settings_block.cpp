// Building the dialog's fixed settings block, compacting and storing it with the
// host, and loading a block the host delivers back.
#include "extension/settings/settings_block.h"

#include <cstring>

#include "extension/settings/instance.h"
#include "extension/support/host_link.h"
#include "extension/support/strings.h"
#include "lumet/wire_codes.h"

namespace {

// Moves settings between the instance record and the block form the host stores. BuildFixedBlock
// lays out a header and one record per channel in settingsBlock; StoreCompactBlock later compacts
// that same block in place, trims it and hands it to the host. LoadSettingsBlock takes the
// opposite path through a scratch copy, then adapts the formulas to the current separators and
// prepares the channels again.
constexpr int16_t UnreadableSettingsString = 6;
constexpr int16_t CurrentRateWord = 100;

void MoveThroughHost(const void* source, void* destination, int32_t count) {
  host::MoveBytes(source, destination, count);
}

}  // namespace

void ShowUnreadableSettings(InstanceHandle h) {
  host::ShowAlert(ListString((*h)->stringList, UnreadableSettingsString));
}

bool BuildFixedBlock(InstanceHandle h) {
  Handle block = (*h)->settingsBlock;
  // A block left from an earlier run is resized and used again, because StoreCompactBlock shrinks
  // it but leaves it in the record.
  if (block != nullptr) {
    host::SetHandleSize(block, FixedBlockSize);
  } else {
    block = host::NewHandle(FixedBlockSize);
    (*h)->settingsBlock = block;
  }
  // The host's failure report for either call: no block, or one of the wrong size.
  if (block == nullptr || host::GetHandleSize(block) != FixedBlockSize) {
    host::ShowAlert(StringFromText("Wavelore: Out of memory"));
    return false;
  }
  host::LockHandle(block);
  IntervalRecord state{};
  host::GetHostState(&state);
  // The stored rate is the one in the host's current state, not the record's own rateIndex.
  int16_t rateIndex = host::HostWord(state.interval, CurrentRateWord);

  // The record is dereferenced only after the host calls above, since an unlocked record may move
  // during them.
  const LocalDataType& data = **h;
  SettingsHeader header;
  header.form = static_cast<int16_t>(BlockForm::Fixed);
  header.rateIndex = rateIndex;
  header.previewSpanItem = data.previewSpanItem;
  header.sendFormulas = data.sendFormulas;
  header.showSampled = data.showSampled;
  header.listSeparator = data.separators[0];
  header.decimalSeparator = data.separators[1];
  auto* bytes = reinterpret_cast<uint8_t*>(*block);
  WriteSettingsHeader(header, bytes);
  for (int k = 0; k < MaxChannels; ++k) {
    ChannelToRecord(&data.channels[k], bytes + SettingsHeaderSize + k * ChannelRecordSize);
  }
  return true;
}

void StoreCompactBlock(InstanceHandle h, int16_t dialogChannelArgument) {
  Handle block = (*h)->settingsBlock;
  if (block == nullptr) return;
  host::LockHandle(block);
  auto* bytes = reinterpret_cast<uint8_t*>(*block);
  BlockWriter(bytes).WriteI16(static_cast<int16_t>(BlockForm::Compact));
  int32_t compactLength = CompactFixedBlock(bytes, MoveThroughHost);
  // Unlocked so that the host is free to resize it. The pointer in bytes is stale from here on,
  // which is why the store call below reads *block afresh after locking again.
  host::UnlockHandle(block);

  host::SetHandleSize(block, compactLength);
  host::LockHandle(block);
  uint16_t blockId = TheHostLink().MapExtensionId(uint16_t(MessageCode::SettingsBlock));
  host::StoreSettingsBlock(blockId, 0, static_cast<int16_t>(host::GetHandleSize(block)), *block);
  host::UnlockHandle(block);

  if (dialogChannelArgument != -1) return;
  int count = ActiveChannelCount(**h);
  for (int n = 1; n <= count; ++n) {
    if ((*h)->channels[n - 1].enabled) {
      // One message is enough however many channels are on, so the loop ends at the first enabled
      // one.
      host::PostExtensionMessage(TheHostLink().MapExtensionId(uint16_t(MessageCode::NotifyName)), 0);
      return;
    }
  }
}

void LoadSettingsBlock(const uint8_t* block, int32_t length, InstanceHandle h) {
  // Read into a scratch copy and take it only when the whole block was read, so
  // a block that breaks off leaves no half-loaded settings behind.
  SettingsHeader header;
  ChannelSettings scratch[MaxChannels];
  // Starting from the current channels means that whatever the read does not write keeps its
  // present value when scratch is copied back.
  std::memcpy(scratch, (*h)->channels, sizeof scratch);
  if (!ReadStoredBlock(block, length, &header, scratch)) {
    ShowUnreadableSettings(h);
    return;
  }
  LocalDataType& data = **h;
  // Stored numbers are pinned instead of rejected: a rate index of 20 becomes 14, and 0 becomes 4.
  data.rateIndex = static_cast<int16_t>(PinValue(header.rateIndex, MinRateIndex, MaxRateIndex));
  data.previewSpanItem = static_cast<int16_t>(PinValue(header.previewSpanItem, MinPreviewSpanItem, MaxPreviewSpanItem));
  data.sendFormulas = header.sendFormulas;
  data.showSampled = header.showSampled;
  std::memcpy(data.channels, scratch, sizeof scratch);
  // Runs after the channels are copied in, because it edits the record's formulas, and before
  // preparation, so that a formula compiled there already uses the current separators.
  RewriteSeparators(header.listSeparator, header.decimalSeparator, h);
  PrepareAllChannels(false, false, h);
}

void RewriteSeparators(uint8_t storedList, uint8_t storedDecimal, InstanceHandle h) {
  LocalDataType& data = **h;
  if (storedList == data.separators[0] && storedDecimal == data.separators[1]) return;
  for (ChannelSettings& ch : data.channels) {
    for (int i = 1; i <= ch.formula[0]; ++i) {
      // One pass with else-if changes each character at most once, so separators that trade places
      // do not undo each other. With stored ; and , and current , and . the text 1,5;2 becomes
      // 1.5,2. The length never changes.
      if (ch.formula[i] == storedList) {
        ch.formula[i] = data.separators[0];
      } else if (ch.formula[i] == storedDecimal) {
        ch.formula[i] = data.separators[1];
      }
    }
  }
}
