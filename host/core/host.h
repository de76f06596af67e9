// The Lumet host stand-in: loads an extension bundle, offers it the service
// table, and drives it through Main1 the way the real host does.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "host/core/handle_heap.h"
#include "host/core/shared_resource_files.h"
#include "lumet/host_records.h"
#include "lumet/selectors.h"
#include "lumet/service_table.h"

namespace lumet {

// The host's settings that the extension asks for, and a document keeps.
struct HostSettings {
  int16_t channelCount = 16;    // GetHostValue(1539)
  char decimalSeparator = '.';  // GetHostValue(4)
  char listSeparator = ',';     // GetHostValue(5)
  int16_t rateIndex = 8;        // the host's current sampling rate (4 to 14)
};

// Thrown when a bundle cannot be loaded; what() is one line for the user:
// "cannot load bundle PATH: REASON".
struct BundleError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The reference number the host hands over with selector 0 unless told otherwise.
constexpr int16_t DefaultExtensionRef = 7;

// What the start-up selectors answered.
struct StartupAnswers {
  int32_t selector1 = 0;  // 65540 from a current extension
  int32_t selector2 = 0;
};

// An extension-relative identifier and the extension it belongs to, as
// recorded by MapExtensionId.
struct ExtensionIdMapping {
  int16_t extensionRef = 0;
  uint16_t extensionId = 0;
};

// A menu command registered with RegisterExtensionItem.
struct ExtensionItem {
  std::string text;  // Mac OS Roman
  uint8_t kind = 0;
  uint16_t hostId = 0;
  int32_t commandRef = 0;  // what RegisterExtensionItem answered
};

class Host {
 public:
  explicit Host(HostSettings settings = {});
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // The host that is being called back now: the one whose Main1 call is open,
  // else the one made current by a Scope, else the newest live host. Aborts
  // when there is no host at all.
  static Host& Current();
  static Host* CurrentOrNull();

  // Makes a host current for service calls made outside Main1 (tests, tools).
  class Scope {
   public:
    explicit Scope(Host& host);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
  };

  // The reference number handed over with selector 0; set before Load.
  void SetExtensionRef(int16_t reference);

  // dlopen of bundlePath/Contents/Linux/wavelore.so, the extension's resource
  // file opened, then the start-up selectors in the host's order (0, 1, 2, 4).
  // Throws BundleError.
  void Load(const std::string& bundlePath);
  bool IsLoaded() const;
  const std::string& BundlePath() const;
  const StartupAnswers& Startup() const;

  // One call of Main1 with the host's service table; messages posted during the
  // call are delivered through selector 9 after the outermost call returns.
  // The extension's resource file is current during the call.
  int32_t Call(int16_t selector, void* params);
  // Sees every Main1 call (nested ones too) just before Main1 runs, inside the
  // call: what it posts is delivered after the call.
  void SetCallObserver(std::function<void(int16_t selector, void* params)> observer);

  // Convenience wrappers around Call for the instance selectors.
  Handle CreateInstance();                                      // selector 6
  void DisposeInstance(Handle instance);                        // selector 7
  void DeliverMessage(Handle instance, MessageBlock& message);  // selector 9
  std::string GetName(Handle instance, int16_t flags);          // selector 8, Mac OS Roman

  // Instances made through selector 6 and not yet disposed of, oldest first.
  const std::vector<Handle>& LiveInstances() const;
  // The instance of the innermost open Main1 call that names one (selectors 7
  // to 16); null when no open call does.
  Handle CurrentInstance() const;

  // Queues a message for the instance: delivered through selector 9 once the
  // outermost Main1 call now open returns, at once when none is open. Messages
  // for an instance disposed of in the meantime are dropped.
  void PostMessage(Handle instance, const MessageBlock& message);
  size_t PendingMessageCount() const;

  HostSettings& Settings();
  HostServiceTable* ServiceTable();
  HandleHeap& Heap();
  int16_t ExtensionRef() const;  // the reference number handed over with selector 0

  // Texts shown with ShowAlert, in order, as Mac OS Roman Str255 contents.
  const std::vector<std::string>& Alerts() const;
  void ClearAlerts();
  // Called for every alert as it is shown (the lumet command prints it).
  void SetAlertSink(std::function<void(const std::string& text)> sink);
  // Shows every alert to the user as well, for all hosts (the dialog services
  // install their alert window, used while a window is on the screen).
  static void SetAlertPresenter(void (*presenter)(const std::string& macRomanText));
  void ShowAlert(const std::string& macRomanText);

  // Test faults: the service in this slot throws ServiceFault while enabled.
  void ThrowFromService(int slot, bool enabled);

  // Resource files: the host's own (lumet.rsrc, NoResourceFile when it was not
  // found) and the extension's. Hosts alive at the same time share the
  // toolbox's open files; resource data lives in the heap of the host that was
  // current when it was loaded.
  int16_t HostResourceFile() const;
  int16_t ExtensionResourceFile() const;
  // Make the extension's file current, and undo it; pairs nest.
  void UseExtensionResources();
  void RestoreHostResources();
  // The extension's string list (ExtensionStringList) from its own file, a
  // resource handle loaded on first use; null when the file has none.
  Handle ExtensionStrings();

  // Extension-relative identifiers and the host's: hostId = (id + 1000 * ref)
  // mod 65536, recorded so that the host can route a host identifier back.
  uint16_t MapExtensionId(uint16_t id, int16_t extensionRef);
  std::optional<ExtensionIdMapping> UnmapExtensionId(uint16_t hostId) const;

  int32_t RegisterExtensionItem(const std::string& macRomanText, uint8_t kind, uint16_t hostId);
  const std::vector<ExtensionItem>& ExtensionItems() const;

  // Resource handles the extension handed over with KeepResourceHandle.
  void KeepResourceHandle(Handle resource);
  void ForgetResourceHandle(Handle resource);  // when it is released
  const std::vector<Handle>& KeptResourceHandles() const;

  // State that another host module keeps per host, made on first use (with
  // the Host when T has a constructor taking Host&) and destroyed with the host,
  // newest first, before its handles are released.
  template <class T>
  T& ModuleState() {
    if (void* found = FindModuleState(typeid(T))) return *static_cast<T*>(found);
    std::shared_ptr<T> made;
    if constexpr (std::is_constructible_v<T, Host&>) {
      made = std::make_shared<T>(*this);
    } else {
      made = std::make_shared<T>();
    }
    T& result = *made;
    AddModuleState(typeid(T), std::move(made));
    return result;
  }

 private:
  void* FindModuleState(std::type_index type) const;
  void AddModuleState(std::type_index type, std::shared_ptr<void> state);
  void DeliverPendingMessages();

  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace lumet
