// Placeholders until the settings subsystem lands; its owner deletes this file.
#include "settings/channel_info.h"
#include "settings/instance.h"
#include "settings/settings_block.h"

// Stubs that let callers of the settings routines link without any settings behaviour. No instance
// is created, the name comes back as an empty string, and preparing or storing channels does
// nothing. BuildFixedBlock reports failure, so a caller must not expect a settings block.
InstanceHandle CreateInstance() { return nullptr; }
void DisposeInstance(InstanceHandle) {}
void GetName(int16_t, StringPtr out, InstanceHandle) { out[0] = 0; }
void DeriveRangeFromIndex(ChannelSettings*) {}
void PrepareChannel(ChannelSettings*, bool, bool, bool, InstanceHandle) {}
void PrepareAllChannels(bool, bool, InstanceHandle) {}
void ChannelToRecord(const ChannelSettings*, uint8_t*) {}
void RecordToChannel(const uint8_t*, ChannelSettings*) {}
bool BuildFixedBlock(InstanceHandle) { return false; }
void StoreCompactBlock(InstanceHandle, int16_t) {}
void RewriteSeparators(uint8_t, uint8_t, InstanceHandle) {}
int32_t SwapSettingsBlock(void*, int32_t, int32_t) { return 0; }
void HandleMessage(MessageBlock*, InstanceHandle) {}
void FillDisplayInfo(const ChannelSettings*, ChannelDisplayInfo*) {}
void FillDisplayInfoWithRange(const ChannelSettings*, ChannelDisplayInfo*) {}
void GetChannelRange(int16_t, RangeInfo*, InstanceHandle) {}
void GetChannelDisplay(int16_t, ChannelDisplayInfo*, InstanceHandle) {}
// The same value as DefaultRateIndex, and inside the 4 to 14 that a stored rate is held to.
int16_t GetRateIndex(InstanceHandle) { return 8; }
// Both results are written, and they agree: every channel reads as off.
void GetChannelState(int16_t, uint8_t* enabled, uint8_t* disabled, InstanceHandle) { *enabled = 0; *disabled = 1; }
