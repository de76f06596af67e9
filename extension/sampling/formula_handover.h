// Hands each enabled channel's formula to the host when a sampling run ends,
// so the host can keep it with the recorded channel.
#pragma once

#include "extension/settings/local_data.h"

// For channels 1..channelCount that are enabled: AttachChannelText with the
// timebase position {x, k} and the text record {0, formula}; then RefreshChannels.
void SendFormulasToHost(InstanceHandle h);

// k from the host's count v: 20, or v / 20 truncated when v is below 40.
int16_t FormulaTraceFactor(int16_t count);
