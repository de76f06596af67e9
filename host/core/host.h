// The Lumet host stand-in: loads an extension bundle, offers it the service
// table, and drives it through Main1 the way the real host does.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "entry/host_records.h"
#include "entry/host_services.h"
#include "entry/selector_blocks.h"

namespace lumet {

// The host's settings that the extension asks for, and a document keeps.
struct HostSettings {
  int16_t channelCount = 16;  // GetHostValue(1539)
  char decimalSeparator = '.';  // GetHostValue(4)
  char listSeparator = ',';     // GetHostValue(5)
  int16_t rateIndex = 8;        // the host's current sampling rate (4 to 14)
};

// Thrown when a bundle cannot be loaded; what() is one line for the user.
struct BundleError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Host {
 public:
  explicit Host(HostSettings settings = {});
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // The host that is being called back now (the one whose Main1 call is open).
  static Host& Current();

  // dlopen of bundlePath/Contents/Linux/wavelore.so, the extension's resource
  // file opened, then the start-up selectors in the host's order (0, 1, 2, 4).
  void Load(const std::string& bundlePath);

  // One call of Main1 with the host's service table; messages posted during the
  // call are delivered through selector 9 after it returns.
  int32_t Call(int16_t selector, void* params);

  // Convenience wrappers around Call for the instance selectors.
  Handle CreateInstance();                       // selector 6
  void DisposeInstance(Handle instance);         // selector 7
  void DeliverMessage(Handle instance, MessageBlock& message);  // selector 9

  HostSettings& Settings();
  HostServiceTable* ServiceTable();
  int16_t ExtensionRef() const;  // the reference number handed over with selector 0

  // Texts shown with ShowAlert, in order, as Mac OS Roman Str255 contents.
  const std::vector<std::string>& Alerts() const;
  void ClearAlerts();
  // Called for every alert as it is shown (the lumet command prints it).
  void SetAlertSink(std::function<void(const std::string& text)> sink);

  // Test faults: the service in this slot throws during the next calls of it.
  void ThrowFromService(int slot, bool enabled);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace lumet
