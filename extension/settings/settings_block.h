// The stored settings block in its fixed and compact forms, its byte-order swap,
// and the messages the host delivers through selector 9.
#pragma once

#include "extension/settings/block_codec.h"
#include "extension/settings/local_data.h"

// The fixed form of the block for the dialog, in settingsBlock (left locked);
// false, after "Wavelore: Out of memory", when it cannot be had.
bool BuildFixedBlock(InstanceHandle h);
// Compacts settingsBlock and hands it to the host; with dialogChannelArgument -1
// and a channel on, also posts message 16388.
void StoreCompactBlock(InstanceHandle h, int16_t dialogChannelArgument);
// Reads a delivered block of length bytes into the instance, all or nothing: a
// block of another form, or one that does not hold every entry its form
// announces, shows string 6 and leaves the instance as it was.
void LoadSettingsBlock(const uint8_t* block, int32_t length, InstanceHandle h);
void RewriteSeparators(uint8_t storedList, uint8_t storedDecimal, InstanceHandle h);
// A message of selector 9 other than the settings command, which opens the
// dialog and so is routed by the entry.
void HandleMessage(MessageBlock* message, InstanceHandle h);
// String 6 of the extension's list: the settings could not be read.
void ShowUnreadableSettings(InstanceHandle h);
