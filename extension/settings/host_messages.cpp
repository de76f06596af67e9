// The messages the host delivers through selector 9 that the settings answer:
// formulas, channel records, the rate, the name notification and stored blocks.
#include <cstring>

#include "extension/settings/instance.h"
#include "extension/settings/settings_block.h"
#include "extension/support/host_link.h"
#include "extension/support/strings.h"
#include "lumet/wire_codes.h"

namespace {

constexpr int MessageChannelRecordOffset = 10;
constexpr int MessageFormulaOffset = 8;

bool ValidChannel(int32_t channel) { return channel >= 1 && channel <= MaxChannels; }

int16_t ReadPayloadI16(const MessageBlock& message) {
  int16_t value;
  std::memcpy(&value, message.payload, sizeof value);
  return value;
}

// Message 7: the formula text at offset 8, cut to the formula field.
void SetFormula(const MessageBlock& message, InstanceHandle h) {
  if (!ValidChannel(message.channel)) return;
  int n = message.channel;
  BlockReader reader(message.payload, message.payload + sizeof message.payload);
  reader.ReadText((*h)->channels[n - 1].formula, FormulaCapacity);
  PrepareChannelInPlace(n, false, false, true, h);
}

// Message 49155: a whole channel record at offset 10.
void SetChannelRecord(const MessageBlock& message, InstanceHandle h) {
  if (ReadPayloadI16(message) != ChannelRecordSize || !ValidChannel(message.channel)) return;
  int n = message.channel;
  auto* record = reinterpret_cast<const uint8_t*>(&message) + MessageChannelRecordOffset;
  RecordToChannel(record, &(*h)->channels[n - 1]);
  PrepareChannelInPlace(n, false, false, true, h);
}

// Message 16388: the host is told the extension's name; no dialog may open meanwhile.
// The flag comes back even when the host's notification ends in an exception, or
// the instance's dialog could never open again.
void NotifyName(InstanceHandle h) {
  Str255 name;
  TheHostLink().GetExtensionName(name);
  struct DialogBarrier {
    InstanceHandle h;
    explicit DialogBarrier(InstanceHandle instance) : h(instance) { (*h)->dialogAllowed = 0; }
    ~DialogBarrier() { (*h)->dialogAllowed = 1; }
  } barrier(h);
  host::HostNotify(HostNotifyNameCode, 0, name);
}

// Message 57346: a stored block for the instance (sub-code 22), its length at 8
// and its address at 10.
void DeliverBlock(const MessageBlock& message, InstanceHandle h) {
  if (message.subCode != DeliverBlockSubCode) {
    ShowUnreadableSettings(h);
    return;
  }
  int16_t length = ReadPayloadI16(message);
  if (length <= 0) return;
  const uint8_t* block;
  std::memcpy(&block, message.payload + 2, sizeof block);
  LoadSettingsBlock(block, length, h);
}

}  // namespace

void HandleMessage(MessageBlock* message, InstanceHandle h) {
  static_assert(MessageFormulaOffset == offsetof(MessageBlock, payload));
  switch (static_cast<MessageCode>(message->code)) {
    case MessageCode::SendFormulas:
      (*h)->sendFormulas = message->payload[0];
      break;
    case MessageCode::SetFormula:
      SetFormula(*message, h);
      break;
    case MessageCode::NotifyName:
      NotifyName(h);
      break;
    case MessageCode::SetChannelRecord:
      SetChannelRecord(*message, h);
      break;
    case MessageCode::SetRateIndex: {
      (*h)->rateIndex = static_cast<int16_t>(PinValue(ReadPayloadI16(*message), MinRateIndex, MaxRateIndex));
      break;
    }
    case MessageCode::SettingsBlock:
      DeliverBlock(*message, h);
      break;
    default:
      break;
  }
}
