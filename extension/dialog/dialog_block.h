// The dialog's view of its fixed settings block (settingsBlock, locked for the
// whole run): the header fields the dialog edits and the channel records.
#pragma once

#include <cstdint>

#include "extension/settings/block_codec.h"
#include "extension/settings/local_data.h"

// The block's header; all zero while there is no block.
SettingsHeader DialogBlockHeader(InstanceHandle h);
// Writes the header fields into the block (nothing while there is no block).
void SetDialogBlockHeader(InstanceHandle h, const SettingsHeader& header);
// Channel n's record (ChannelRecordSize bytes) in the block; null when there is no block or n
// is not a channel number (1 to 32).
uint8_t* DialogChannelRecord(InstanceHandle h, int n);
