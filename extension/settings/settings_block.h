// The stored settings block in its fixed and compact forms, its byte-order swap,
// and the messages the host delivers through selector 9.
#pragma once

#include "settings/local_data.h"

void ChannelToRecord(const ChannelSettings* ch, uint8_t* record);
void RecordToChannel(const uint8_t* record, ChannelSettings* ch);
bool BuildFixedBlock(InstanceHandle h);
void StoreCompactBlock(InstanceHandle h, int16_t dialogChannelArgument);
void RewriteSeparators(uint8_t storedList, uint8_t storedDecimal, InstanceHandle h);
int32_t SwapSettingsBlock(void* block, int32_t ignored, int32_t length);
void HandleMessage(MessageBlock* message, InstanceHandle h);
