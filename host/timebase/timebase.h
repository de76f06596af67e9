// The host's timebase and channel services: the sample interval of the current
// rate, the rates for the settings dialog, and the texts attached to channels.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace lumet {

// A text the extension attached to a recorded channel (kept as its comment).
struct ChannelComment {
  int16_t timebaseIndex = 0;  // x of the timebase position record
  int16_t traceFactor = 0;    // k of the timebase position record
  std::string text;           // Mac OS Roman, as handed over
};

class Host;

// The state behind the timebase services, one per host.
struct TimebaseState {
  // The count TimebaseQuery answers (the host's trace memory per timebase step).
  int16_t queryAnswer = 100;
  // Comments by channel number, replaced when a channel gets a new text.
  std::map<int16_t, ChannelComment> comments;
  int refreshCount = 0;  // RefreshChannels calls
};

// The timebase state of a host (made on first use).
TimebaseState& TimebaseOf(Host& host);

// The reference GetChannelRef answers for a channel, and back.
int32_t ChannelReference(int16_t channel);
int16_t ChannelForReference(int32_t reference);

}  // namespace lumet
