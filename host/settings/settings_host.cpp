// The host's keeping of settings blocks, swap procedures, posted messages and
// notifications, and the services that reach it.
#include "host/settings/settings_host.h"

#include <cstring>
#include <stdexcept>

#include "host/core/service_registry.h"
#include "toolbox/pascal_text.h"

namespace lumet {

// Connects the extension's settings services to state kept per Host. The service functions at the
// end look up the current Host's SettingsHost and forward to it; stored blocks and posted messages
// are recorded first, then queued for the target instance if there is one. Host identifiers are
// mapped back to the extension's own codes where those are needed.
BlockSwapProc SettingsHost::Swapper(uint16_t hostId) const {
  auto found = swappers_.find(hostId);
  return found == swappers_.end() ? nullptr : found->second;
}

// Swappers are keyed by host identifier, so each key is mapped back until one yields the
// settings-block code; keys without a mapping are passed over.
BlockSwapProc SettingsHost::SettingsBlockSwapper() const {
  for (const auto& [hostId, swapper] : swappers_) {
    std::optional<ExtensionIdMapping> mapping = host_.UnmapExtensionId(hostId);
    if (mapping && mapping->extensionId == uint16_t(MessageCode::SettingsBlock)) return swapper;
  }
  return nullptr;
}

Handle SettingsHost::TargetInstance() const {
  Handle calling = host_.CurrentInstance();
  return calling != nullptr ? calling : instance_;
}

void SettingsHost::Store(uint16_t, const void* block, int16_t length) {
  std::vector<uint8_t> bytes;
  if (block != nullptr && length > 0) {
    auto* start = static_cast<const uint8_t*>(block);
    bytes.assign(start, start + length);
  }
  // An empty block replaces the earlier one too: StoredBlock then holds an empty vector, while
  // nullopt means that Store has not yet kept anything.
  stored_ = bytes;
  ++storeCount_;
  // An empty block is recorded but neither saved nor handed back.
  if (bytes.empty()) return;
  // The sink runs before delivery, so if it throws, the block stays recorded but is not queued for
  // the instance.
  if (storeSink_) storeSink_(bytes);
  if (Handle target = TargetInstance(); target != nullptr) DeliverBlock(target, bytes);
}

void SettingsHost::DeliverBlock(Handle instance, const std::vector<uint8_t>& bytes) {
  // Checked before the copy is made, so a refused block leaves delivered_ unchanged.
  if (bytes.size() > size_t(MaxStoredBlockLength)) throw std::length_error("a stored block over 32767 bytes");
  // The message carries only an address, so the bytes need a lasting home: adding to a std::list
  // does not move its earlier elements.
  const std::vector<uint8_t>& kept = delivered_.emplace_back(bytes);
  MessageBlock message{};
  message.subCode = DeliverBlockSubCode;
  message.code = uint16_t(MessageCode::SettingsBlock);
  const auto length = static_cast<int16_t>(kept.size());
  // The payload holds the 16-bit length in bytes 0 and 1, then the block's address from byte 2.
  // Copying with memcpy avoids any demand on alignment there.
  std::memcpy(message.payload, &length, sizeof length);
  const uint8_t* address = kept.data();
  std::memcpy(message.payload + 2, &address, sizeof address);
  host_.PostMessage(instance, message);
}

void SettingsHost::Post(uint16_t hostId, int32_t value) {
  MessageBlock message{};
  std::optional<ExtensionIdMapping> mapping = host_.UnmapExtensionId(hostId);
  // An identifier without a mapping goes out unchanged as the message code.
  message.code = mapping ? mapping->extensionId : hostId;
  message.channel = value;
  posted_.push_back(message);
  if (Handle target = TargetInstance(); target != nullptr) host_.PostMessage(target, message);
}

void SettingsHost::Notify(int32_t code, int32_t value, ConstStr255Param text) {
  HostNotification notification{code, value, {}};
  notification.text = FromPascal(text);
  notifications_.push_back(notification);
  if (notify_) notify_(notifications_.back());
}

namespace {

void HostInstallBlockSwapper(uint16_t hostId, BlockSwapProc swapper) {
  SettingsHost::Of(Host::Current()).InstallSwapper(hostId, swapper);
}

void HostPostExtensionMessage(uint16_t hostId, int32_t value) { SettingsHost::Of(Host::Current()).Post(hostId, value); }

// The code is read as the full 32-bit argument the caller passed, so the host
// records what the widening rule made of it rather than its low half.
void HostHostNotify(int32_t code, int32_t value, ConstStr255Param text) {
  SettingsHost::Of(Host::Current()).Notify(code, value, text);
}
// Registration passes the function as a void pointer, which hides its type from the compiler; this
// check stops the build if the service's declared signature changes.
static_assert(std::is_same_v<services::HostNotifyProc, void (*)(int16_t, int32_t, ConstStr255Param)>,
              "HostHostNotify is the service with its 16-bit code widened");

void HostStoreSettingsBlock(uint16_t hostId, int16_t, int16_t length, const void* block) {
  SettingsHost::Of(Host::Current()).Store(hostId, block, length);
}

}  // namespace

LUMET_SERVICE(InstallBlockSwapper, HostInstallBlockSwapper);
LUMET_SERVICE(PostExtensionMessage, HostPostExtensionMessage);
static ServiceRegistration hostNotifyRegistration(services::HostNotifySlot, reinterpret_cast<void*>(&HostHostNotify),
                                                  "HostNotify");
LUMET_SERVICE(StoreSettingsBlock, HostStoreSettingsBlock);

}  // namespace lumet
