// The channels a sampling run covers: 1..channelCount, never beyond the 32 the
// instance record holds.
#pragma once

#include <algorithm>

#include "extension/settings/local_data.h"

// How many of the record's channels (from channel 1) take part in sampling.
inline int SampledChannelLimit(const LocalDataType& data) {
  return std::clamp<int>(data.channelCount, 0, MaxChannels);
}
