// Fuzzes a stored settings block on its whole way through the host and the
// built bundle: the host's conversion from the byte order it was stored in
// (the extension's swap procedure), its delivery with message 57346 through
// Main1 (the loader, the separator rewrite, compiling the loaded formulas),
// then every channel information answer and a short sampling run.
//
// Input: byte 0 chooses the stored byte order (bit 0), the channels the host
// offers (bits 1-5, 1 to 32) and the separators (bits 6-7); the rest is the block.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "host/core/host.h"
#include "host/documents/session.h"
#include "host/run/sampling_session.h"
#include "host/settings/settings_host.h"
#include "host/sinks/channel_scale.h"
#include "lumet/selectors.h"
#include "lumet/wire_codes.h"

namespace {

using namespace lumet;

// Separator pairs a document may hold: list, decimal.
constexpr char Separators[4][2] = {{',', '.'}, {';', ','}, {'.', ','}, {'|', '#'}};

Host* host = nullptr;
Handle instance = nullptr;  // one for the whole run, as a host document keeps one

void Check(bool condition) {
  if (!condition) std::abort();
}

void AskEveryChannel() {
  const int count = OfferedChannelCount(host->Settings().channelCount);
  for (int16_t channel = 1; channel <= count; ++channel) {
    ChannelStateBlock state{};
    state.instance = instance;
    state.channel = channel;
    host->Call(int16_t(Selector::GetChannelState), &state);
    const ChannelScale scale = QueryChannelScale(*host, instance, channel);
    Check(scale.channel == channel);
  }
  InstanceBlock rate{instance};
  const int32_t index = host->Call(int16_t(Selector::GetRateIndex), &rate);
  Check(index >= 4 && index <= 14);
}

void SampleBriefly() {
  SamplingSession session(*host, instance);
  session.Begin(Pacing::ByHost);
  std::vector<float> values(16 * MaxChannels);
  if (!session.Channels().empty()) session.Fetch(16, values.data());
  session.End();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  host = new Host();
  host->SetAlertSink([](const std::string&) {});
  host->Load(WAVELORE_BUNDLE_PATH);
  Host::Scope scope(*host);
  instance = host->CreateInstance();
  Check(instance != nullptr);
  SettingsHost& keeper = SettingsHost::Of(*host);
  keeper.AttachInstance(instance);
  keeper.SetStoreSink([](const std::vector<uint8_t>&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 20000) return 0;
  const uint8_t choice = data[0];
  host->Settings().channelCount = int16_t(1 + ((choice >> 1) & 31));
  host->Settings().listSeparator = Separators[choice >> 6][0];
  host->Settings().decimalSeparator = Separators[choice >> 6][1];
  StoredBlock block;
  block.byteOrder = (choice & 1) ? BlockByteOrder::Big : BlockByteOrder::Little;
  block.bytes.assign(data + 1, data + size);

  Host::Scope scope(*host);
  try {
    const std::vector<uint8_t> native = BlockInNativeOrder(*host, block);
    // Delivered as the host's settings keeper does (message 57346, sub-code 22),
    // from a buffer of exactly the block's length, so any read past it is
    // reported; the keeper itself would keep every block for the host's life.
    if (!native.empty()) {
      MessageBlock message{};
      message.subCode = DeliverBlockSubCode;
      message.code = uint16_t(MessageCode::SettingsBlock);
      const int16_t length = int16_t(native.size() > 32767 ? 32767 : native.size());
      std::memcpy(message.payload, &length, sizeof length);
      const uint8_t* address = native.data();
      std::memcpy(message.payload + 2, &address, sizeof address);
      host->DeliverMessage(instance, message);
    }
  } catch (const DocumentError&) {
    // A block the swap procedure refuses is never delivered.
  }
  AskEveryChannel();
  SampleBriefly();
  host->ClearAlerts();
  return 0;
}
