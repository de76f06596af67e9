// Creation, disposal and naming of an instance, and the preparation of its
// channels: range, decimals, output scaling and the compiled formula.
#pragma once

#include "extension/settings/local_data.h"

InstanceHandle CreateInstance();
void DisposeInstance(InstanceHandle h);
void GetName(int16_t flags, StringPtr out, InstanceHandle h);
void DeriveRangeFromIndex(ChannelSettings* ch);

// Brings ch's derived values up to date. The formula compiler allocates, and an
// unlocked record may move then: when ch lies inside the instance record, the
// caller keeps h locked (or passes a copy and writes it back, as
// PrepareChannelInPlace does). h itself is read afresh after every host call.
void PrepareChannel(ChannelSettings* ch, bool compileAlways, bool showError, bool disableOnError, InstanceHandle h);
// PrepareChannel on channel n (1 to 32) of the record, safe whether or not h is locked.
void PrepareChannelInPlace(int n, bool compileAlways, bool showError, bool disableOnError, InstanceHandle h);
// PrepareChannel (disabling on error) for channels 1 to channelCount, the
// count held to 0..32.
void PrepareAllChannels(bool compileAlways, bool showError, InstanceHandle h);

// Decimal places for values of a channel whose top and bottom lie span apart:
// about four significant digits for a span of 1 to 4, never more than 4 places.
// A span below zero (top under bottom) counts by its magnitude; a span of zero
// or one that is not finite gives 4.
int16_t DecimalsForSpan(double span);
