// The texts every output names a channel and writes a number with.
#include "host/sinks/channel_texts.h"

#include <cstdio>

namespace lumet {

std::string ChannelLabel(int16_t channel) { return "ch" + std::to_string(channel); }

std::string ChannelLabelWithUnits(const ChannelScale& channel) {
  const std::string label = ChannelLabel(channel.channel);
  return channel.units.empty() ? label : label + " (" + channel.units + ")";
}

std::string NineDigitText(double value) {
  char text[32];
  std::snprintf(text, sizeof(text), "%.9g", value);
  return text;
}

}  // namespace lumet
