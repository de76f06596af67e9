// What the host learns of a recorded channel's scale (selectors 12 and 13),
// and the conversion of delivered converter values back to the channel's units.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "host/core/host.h"
#include "lumet/wire_codes.h"

namespace lumet {

struct ChannelScale {
  int16_t channel = 0;
  bool explicitRange = false;
  double centre = 0.0;             // channel value at converter 0
  double unitsPerConverter = 1.0;  // channel units per converter unit
  std::string units;               // UTF-8; empty when the channel names none
};

// Asks the instance for the channel's range (12) and, for an explicit range,
// its display description (13).
ChannelScale QueryChannelScale(Host& host, Handle instance, int16_t channel);

// True for the values the extension delivers in place of a reading: 2^31 (not
// a number), -1e8 (evaluation failed, or far below the range) and +1e8 (far above).
// Inline: the writers ask it of every sample.
inline bool IsOutOfBand(float value) {
  return std::isnan(value) || value == NonFiniteSample || value == FailedSample || value == OverRangeSample;
}

// The delivered value in the channel's units; nothing for an out-of-band value.
inline std::optional<double> ToChannelUnits(float value, const ChannelScale& scale) {
  if (IsOutOfBand(value)) return std::nullopt;
  return scale.centre + double(value) * scale.unitsPerConverter;
}

}  // namespace lumet
