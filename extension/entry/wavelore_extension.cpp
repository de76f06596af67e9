// Wavelore's own answers to the host: the one static extension object, whose
// operations hand each call to the subsystem that implements it.
#include "extension/dialog/settings_dialog.h"
#include "extension/entry/extension_classes.h"
#include "extension/sampling/sampling_run.h"
#include "extension/settings/channel_info.h"
#include "extension/settings/instance.h"
#include "extension/settings/settings_block.h"
#include "lumet/wire_codes.h"

namespace {

constinit WaveloreExtension theExtension;

}  // namespace

WaveloreExtension& TheExtension() { return theExtension; }
const HostLink& TheHostLink() { return theExtension; }

bool WaveloreExtension::OnSelector2() { return true; }
void WaveloreExtension::OnSelector4() {
  InstallBlockSwapper(MapExtensionId(uint16_t(MessageCode::SettingsBlock)), SwapSettingsBlock);
}
void WaveloreExtension::OnSelector3() {}

LocalDataType** WaveloreExtension::CreateInstance() { return ::CreateInstance(); }
void WaveloreExtension::DisposeInstance(LocalDataType** h) { ::DisposeInstance(h); }
void WaveloreExtension::GetName(int16_t flags, StringPtr out, LocalDataType** h) { ::GetName(flags, out, h); }
// The settings command opens the dialog; every other message is the settings'.
void WaveloreExtension::HandleMessage(MessageBlock* message, LocalDataType** h) {
  if (static_cast<MessageCode>(message->code) == MessageCode::SettingsCommand) {
    RunSettingsDialog(-1, h);
    return;
  }
  ::HandleMessage(message, h);
}

void WaveloreExtension::ControlSampling(int16_t code, int32_t argument, LocalDataType** h) {
  ::ControlSampling(code, argument, h);
}

int16_t WaveloreExtension::GetSamples(int16_t count, float* values, int32_t, int32_t, uint32_t startTick,
                                      LocalDataType** h) {
  return ::GetSamples(count, values, startTick, h);
}

void WaveloreExtension::GetChannelRange(int16_t channel, RangeInfo* out, LocalDataType** h) {
  ::GetChannelRange(channel, out, h);
}

void WaveloreExtension::GetChannelDisplay(int16_t channel, ChannelDisplayInfo* out, LocalDataType** h) {
  ::GetChannelDisplay(channel, out, h);
}

int16_t WaveloreExtension::GetRateIndex(LocalDataType** h) { return ::GetRateIndex(h); }

void WaveloreExtension::GetChannelState(int16_t channel, uint8_t* enabled, uint8_t* disabled, LocalDataType** h) {
  ::GetChannelState(channel, enabled, disabled, h);
}

// The dialog stays shut while the host is being notified of a change.
void WaveloreExtension::OpenSettings(int16_t channel, LocalDataType** h) {
  if ((*h)->dialogAllowed) RunSettingsDialog(channel, h);
}
