// Creation, disposal and naming of an instance, and the preparation of its
// channels: range, decimals, output scaling and the compiled formula.
#pragma once

#include "settings/local_data.h"

InstanceHandle CreateInstance();
void DisposeInstance(InstanceHandle h);
void GetName(int16_t flags, StringPtr out, InstanceHandle h);
void DeriveRangeFromIndex(ChannelSettings* ch);
void PrepareChannel(ChannelSettings* ch, bool compileAlways, bool showError, bool disableOnError, InstanceHandle h);
void PrepareAllChannels(bool compileAlways, bool showError, InstanceHandle h);
