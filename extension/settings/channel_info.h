// What the host learns about each channel: its input range, how to display it,
// whether it is on, and the instance's sampling rate.
#pragma once

#include "extension/settings/local_data.h"

// Offsets 0 to 44 of out from the channel's settings and its range's display factor.
void FillDisplayInfo(const ChannelSettings* ch, ChannelDisplayInfo* out);
// The channel's RangeInfo into the variant part, then FillDisplayInfo.
void FillDisplayInfoWithRange(const ChannelSettings* ch, ChannelDisplayInfo* out);
void GetChannelRange(int16_t channel, RangeInfo* out, InstanceHandle h);
void GetChannelDisplay(int16_t channel, ChannelDisplayInfo* out, InstanceHandle h);
int16_t GetRateIndex(InstanceHandle h);
void GetChannelState(int16_t channel, uint8_t* enabled, uint8_t* disabled, InstanceHandle h);

// The value that marks a channel's display description as explicit (offset 46).
constexpr int16_t ExplicitDisplayMarker = 256;
constexpr int RangeTextCapacity = 11;
