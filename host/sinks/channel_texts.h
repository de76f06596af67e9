// The texts every output names a channel and writes a number with: "ch3",
// "ch3 (mA)", and numbers to nine significant digits.
#pragma once

#include <cstdint>
#include <string>

#include "host/sinks/channel_scale.h"

namespace lumet {

// "ch3" for channel 3.
std::string ChannelLabel(int16_t channel);

// The label with the channel's units: "ch3 (mA)", or "ch3" when it names none.
std::string ChannelLabelWithUnits(const ChannelScale& channel);

// A number as %.9g writes it: "0.25", "-1.5e+09".
std::string NineDigitText(double value);

}  // namespace lumet
