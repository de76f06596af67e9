// What the host learns of a recorded channel's scale (selectors 12 and 13),
// and the conversion of delivered converter values back to the channel's units.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "host/core/host.h"
#include "lumet/host_records.h"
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

// The scale the two records answered for a channel give.
ChannelScale ScaleOfRecords(int16_t channel, const RangeInfo& range, const ChannelDisplayInfo& display);

// A range's bottom and top as every output states them: the channel's values
// at the converter's full scale, −1 and +1. (The dialog's top, 0.9766 for the
// 1 V range, is the extension's nominal top, 0.9765625 of full scale.)
struct RangeEnds {
  double bottom = 0.0;
  double top = 0.0;
};
inline RangeEnds FullScaleEnds(const ChannelScale& scale) {
  return {scale.centre - scale.unitsPerConverter, scale.centre + scale.unitsPerConverter};
}

// Inline: the writers ask these of every sample.
// True where the channel has no value: 2^31 (not a number), -1e8 (the
// evaluation failed) and NaN.
inline bool IsWithoutValue(float value) {
  return std::isnan(value) || value == NonFiniteSample || value == FailedSample;
}
// True for +1e8: a value beyond the converter's reach, clamped there.
inline bool IsBeyondReach(float value) { return value == OverRangeSample; }
// True for either: the values no trace of the range shows.
inline bool IsOutOfBand(float value) { return IsWithoutValue(value) || IsBeyondReach(value); }

// The delivered value in the channel's units (a value beyond reach at its
// clamp); nothing where the channel has no value.
inline std::optional<double> ToChannelUnits(float value, const ChannelScale& scale) {
  if (IsWithoutValue(value)) return std::nullopt;
  return scale.centre + double(value) * scale.unitsPerConverter;
}

}  // namespace lumet
