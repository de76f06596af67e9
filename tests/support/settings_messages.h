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
#include "lumet/wire_codes.h"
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

inline MessageBlock Message(MessageCode code, int32_t channel = 0) { return Message(uint16_t(code), channel); }

// The int16 that begins the payload: a size, a length or a rate index.
inline void PutPayloadI16(MessageBlock& message, int16_t value) { std::memcpy(message.payload, &value, sizeof value); }

// The payload's second part: the record of message 49155, the block's address of 57346.
inline uint8_t* PayloadTail(MessageBlock& message) { return message.payload + sizeof(int16_t); }

// Message 57346 for a block the caller keeps alive: sub-code, its length and address.
inline MessageBlock BlockMessage(const std::vector<uint8_t>& block, int16_t subCode = DeliverBlockSubCode,
                                 int16_t length = -32768) {
  MessageBlock message = Message(MessageCode::SettingsBlock);
  message.subCode = subCode;
  PutPayloadI16(message, length == -32768 ? static_cast<int16_t>(block.size()) : length);
  const uint8_t* address = block.data();
  std::memcpy(PayloadTail(message), &address, sizeof address);
  return message;
}

// Message 7: the formula text (any length up to 255) for a channel.
inline MessageBlock FormulaMessage(int32_t channel, const std::string& formula) {
  MessageBlock message = Message(MessageCode::SetFormula, channel);
  message.payload[0] = static_cast<uint8_t>(formula.size());
  std::memcpy(message.payload + 1, formula.data(), formula.size());
  return message;
}

// Message 49155: a channel record (its size first, then the record itself),
// with the fields of a stored entry; on, with the range of 1 to -1, unless told.
struct RecordFields : testing_blocks::EntrySpec {
  RecordFields() {
    enabled = 1;
    top = 1.0f;
    bottom = -1.0f;
  }
};

inline MessageBlock RecordMessage(int32_t channel, const RecordFields& fields, int16_t size = ChannelRecordSize) {
  MessageBlock message = Message(MessageCode::SetChannelRecord, channel);
  PutPayloadI16(message, size);
  uint8_t* record = PayloadTail(message);
  record[ChannelRecordEnabledOffset] = fields.enabled;
  record[ChannelRecordExplicitRangeOffset] = fields.explicitRange;
  std::memcpy(record + ChannelRecordRangeIndexOffset, &fields.rangeIndex, sizeof fields.rangeIndex);
  std::memcpy(record + ChannelRecordDecimalsOffset, &fields.decimals, sizeof fields.decimals);
  std::memcpy(record + ChannelRecordTopOffset, &fields.top, sizeof fields.top);
  std::memcpy(record + ChannelRecordBottomOffset, &fields.bottom, sizeof fields.bottom);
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
