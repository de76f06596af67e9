// Messages and instance access for tests of the settings subsystem: the host's
// message blocks built field by field, and the instance record read through
// its handle.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "extension/settings/local_data.h"
#include "lumet/host_records.h"
#include "tests/support/pascal_text.h"
#include "tests/support/settings_block_builder.h"

namespace testing_settings {

using ::Text;

inline LocalDataType& Data(Handle instance) { return **reinterpret_cast<InstanceHandle>(instance); }

inline MessageBlock Message(uint16_t code, int32_t channel = 0) {
  MessageBlock message{};
  message.code = code;
  message.channel = channel;
  return message;
}

inline void PutI16(MessageBlock& message, int offset, int16_t value) {
  std::memcpy(reinterpret_cast<uint8_t*>(&message) + offset, &value, sizeof value);
}

// Message 57346 for a block the caller keeps alive: sub-code, length at 8, address at 10.
inline MessageBlock BlockMessage(const std::vector<uint8_t>& block, int16_t subCode = 22, int16_t length = -32768) {
  MessageBlock message = Message(57346);
  message.subCode = subCode;
  PutI16(message, 8, length == -32768 ? static_cast<int16_t>(block.size()) : length);
  const uint8_t* address = block.data();
  std::memcpy(reinterpret_cast<uint8_t*>(&message) + 10, &address, sizeof address);
  return message;
}

// Message 7: the formula text (any length up to 255) for a channel.
inline MessageBlock FormulaMessage(int32_t channel, const std::string& formula) {
  MessageBlock message = Message(7, channel);
  message.payload[0] = static_cast<uint8_t>(formula.size());
  std::memcpy(message.payload + 1, formula.data(), formula.size());
  return message;
}

// Message 49155: a 168-byte channel record (size field at 8, record at 10),
// with the fields of a stored entry; on, with the range of 1 to -1, unless told.
struct RecordFields : testing_blocks::EntrySpec {
  RecordFields() {
    enabled = 1;
    top = 1.0f;
    bottom = -1.0f;
  }
};

inline MessageBlock RecordMessage(int32_t channel, const RecordFields& fields, int16_t size = ChannelRecordSize) {
  MessageBlock message = Message(49155, channel);
  PutI16(message, 8, size);
  uint8_t* record = reinterpret_cast<uint8_t*>(&message) + 10;
  record[0] = fields.enabled;
  record[1] = fields.explicitRange;
  std::memcpy(record + 2, &fields.rangeIndex, 2);
  std::memcpy(record + 4, &fields.decimals, 2);
  std::memcpy(record + 6, &fields.top, 4);
  std::memcpy(record + 10, &fields.bottom, 4);
  // Texts as given, even when longer than their fields (a lying sender): the
  // length byte says so, the characters stop at the record's end.
  record[ChannelRecordUnitsOffset] = static_cast<uint8_t>(fields.units.size());
  std::memcpy(record + ChannelRecordUnitsOffset + 1, fields.units.data(),
              std::min<size_t>(fields.units.size(), ChannelRecordFormulaOffset - ChannelRecordUnitsOffset - 1));
  record[ChannelRecordFormulaOffset] = static_cast<uint8_t>(fields.formula.size());
  std::memcpy(record + ChannelRecordFormulaOffset + 1, fields.formula.data(),
              std::min<size_t>(fields.formula.size(), ChannelRecordSize - ChannelRecordFormulaOffset - 1));
  return message;
}

}  // namespace testing_settings
