// Channel changes the host asks of an instance (switch on with a formula, set a
// range, switch off), delivered as full channel records (message 49155).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/core/host.h"

namespace lumet {

struct ChannelRequest {
  int16_t channel = 0;
  std::optional<std::string> formula;  // Mac OS Roman, at most MaxFormulaLength characters
  std::optional<int16_t> rangeIndex;   // one of the host's ranges, 5 to 20
  bool off = false;
};

// The formula a fresh instance holds for a channel: sin(π*t), sin(n*π*t) (Mac OS Roman).
std::string DefaultFormula(int16_t channel);

// The channel record the host builds from what it knows: enabled unless off,
// the range (DefaultRangeIndex unless given) with its top and bottom,
// DefaultDecimals, units one no-break space, and the formula given (else the
// channel's default one), cut to MaxFormulaLength characters.
void BuildChannelRecord(const ChannelRequest& request, uint8_t* record);

// Delivers the record to the instance with message 49155.
void DeliverChannelRequest(Host& host, Handle instance, const ChannelRequest& request);

}  // namespace lumet
