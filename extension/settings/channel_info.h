// What the host learns about each channel: its input range, how to display it,
// whether it is on, and the instance's sampling rate.
#pragma once

#include "settings/local_data.h"

void FillDisplayInfo(const ChannelSettings* ch, ChannelDisplayInfo* out);
void FillDisplayInfoWithRange(const ChannelSettings* ch, ChannelDisplayInfo* out);
void GetChannelRange(int16_t channel, RangeInfo* out, InstanceHandle h);
void GetChannelDisplay(int16_t channel, ChannelDisplayInfo* out, InstanceHandle h);
int16_t GetRateIndex(InstanceHandle h);
void GetChannelState(int16_t channel, uint8_t* enabled, uint8_t* disabled, InstanceHandle h);
