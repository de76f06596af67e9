// What the host keeps for an extension's settings: its swap procedures, the
// stored settings block, posted messages and notifications, per Host.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/core/host.h"
#include "lumet/wire_codes.h"

namespace lumet {

// The longest stored block a message can carry: its length is a signed 16-bit field.
constexpr int MaxStoredBlockLength = 32767;

// One HostNotify call as the host received it (text in Mac OS Roman). The code
// is the whole 32-bit argument: a signed 16-bit code arrives sign-extended.
struct HostNotification {
  int32_t code = 0;
  int32_t value = 0;
  std::string text;
};

class SettingsHost {
 public:
  explicit SettingsHost(Host& host) : host_(host) {}
  static SettingsHost& Of(Host& host) { return host.ModuleState<SettingsHost>(); }

  // The instance whose settings this host keeps (the document's instance).
  // StoreSettingsBlock hands its block back, and PostExtensionMessage posts, to
  // the instance of the open Main1 call, else to this one; with neither, blocks
  // are kept and messages recorded only.
  void AttachInstance(Handle instance) { instance_ = instance; }
  Handle Instance() const { return instance_; }

  // Swap procedures by host identifier, as InstallBlockSwapper recorded them.
  void InstallSwapper(uint16_t hostId, BlockSwapProc swapper) { swappers_[hostId] = swapper; }
  BlockSwapProc Swapper(uint16_t hostId) const;
  // The procedure registered for the extension's settings block, or null.
  BlockSwapProc SettingsBlockSwapper() const;

  // StoreSettingsBlock: keeps a copy, tells the store sink, and queues the
  // block's delivery back (see AttachInstance); an empty block is only recorded.
  void Store(uint16_t hostId, const void* block, int16_t length);
  const std::optional<std::vector<uint8_t>>& StoredBlock() const { return stored_; }
  int StoreCount() const { return storeCount_; }
  void SetStoreSink(std::function<void(const std::vector<uint8_t>& block)> sink) { storeSink_ = std::move(sink); }

  // Message 57346 with sub-code 22 for instance, carrying a copy of bytes that
  // lives as long as the host. Queued: delivered once the open Main1 call
  // returns, at once when none is open. A block over MaxStoredBlockLength is
  // never cut: std::length_error.
  void DeliverBlock(Handle instance, const std::vector<uint8_t>& bytes);

  // PostExtensionMessage: the message with the extension-relative code of
  // hostId and value in its int32 field at offset 4, queued for the attached instance.
  void Post(uint16_t hostId, int32_t value);
  const std::vector<MessageBlock>& PostedMessages() const { return posted_; }

  // HostNotify: recorded, then the test's callback (which may call Main1 again).
  void Notify(int32_t code, int32_t value, ConstStr255Param text);
  const std::vector<HostNotification>& Notifications() const { return notifications_; }
  void SetNotifyCallback(std::function<void(const HostNotification&)> callback) { notify_ = std::move(callback); }

 private:
  Handle TargetInstance() const;

  Host& host_;
  Handle instance_ = nullptr;
  std::map<uint16_t, BlockSwapProc> swappers_;
  std::optional<std::vector<uint8_t>> stored_;
  int storeCount_ = 0;
  std::function<void(const std::vector<uint8_t>&)> storeSink_;
  std::list<std::vector<uint8_t>> delivered_;  // blocks handed to the extension; never moved
  std::vector<MessageBlock> posted_;
  std::vector<HostNotification> notifications_;
  std::function<void(const HostNotification&)> notify_;
};

}  // namespace lumet
