// Channel changes the host asks of an instance (switch on with a formula, set a
// range, switch off), delivered as full channel records (message 49155).
#include "host/run/channel_request.h"

#include <algorithm>
#include <cstring>

#include "host/core/range_table.h"
#include "lumet/host_records.h"
#include "lumet/wire_codes.h"
#include "toolbox/mac_roman.h"

namespace lumet {

// Turns a channel request into a complete record and delivers it in one message, so whatever the
// request leaves out is sent as a default. DeliverChannelRequest puts the record's size into the
// payload's first two bytes and has BuildChannelRecord fill the bytes after them. DefaultFormula
// supplies the text when the request has none.
std::string DefaultFormula(int16_t channel) {
  if (channel == 1) return std::string("sin(") + char(PiCharacter) + "*t)";
  return "sin(" + std::to_string(channel) + "*" + char(PiCharacter) + "*t)";
}

void BuildChannelRecord(const ChannelRequest& request, uint8_t* record) {
  // Clears the whole record first, so the bytes behind a short formula are zero rather than
  // leftovers.
  std::memset(record, 0, ChannelRecordSize);
  RangeInfo range{};
  const int16_t rangeIndex = request.rangeIndex.value_or(DefaultRangeIndex);
  FillRangeInfo(rangeIndex, range);
  const float top = float(range.fullScale * NominalTop);
  const float bottom = float(range.fullScale * NominalBottom);
  const int16_t decimals = DefaultDecimals;
  record[ChannelRecordEnabledOffset] = request.off ? 0 : 1;
  record[ChannelRecordExplicitRangeOffset] = 0;  // top and bottom follow the range
  std::memcpy(record + ChannelRecordRangeIndexOffset, &rangeIndex, sizeof rangeIndex);
  std::memcpy(record + ChannelRecordDecimalsOffset, &decimals, sizeof decimals);
  std::memcpy(record + ChannelRecordTopOffset, &top, sizeof top);
  std::memcpy(record + ChannelRecordBottomOffset, &bottom, sizeof bottom);
  record[ChannelRecordUnitsOffset] = 1;
  record[ChannelRecordUnitsOffset + 1] = NoBreakSpace;
  const std::string formula = request.formula.value_or(DefaultFormula(request.channel));
  const size_t length = std::min<size_t>(formula.size(), MaxFormulaLength);
  // The formula is a length byte followed by its characters, with no terminator. The default for
  // channel 2 stores 10 and then ten bytes, as π is a single byte in Mac OS Roman.
  record[ChannelRecordFormulaOffset] = uint8_t(length);
  std::memcpy(record + ChannelRecordFormulaOffset + 1, formula.data(), length);
}

void DeliverChannelRequest(Host& host, Handle instance, const ChannelRequest& request) {
  MessageBlock message{};
  message.code = uint16_t(MessageCode::SetChannelRecord);
  message.channel = request.channel;
  const int16_t size = ChannelRecordSize;
  std::memcpy(message.payload, &size, 2);
  BuildChannelRecord(request, message.payload + 2);
  host.DeliverMessage(instance, message);
}

}  // namespace lumet
