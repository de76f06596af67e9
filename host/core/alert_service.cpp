// ShowAlert: the text goes to the current host, which collects it and hands it
// to its alert sink.
#include "host/core/host.h"
#include "host/core/service_registry.h"

namespace lumet {
namespace {

void HostShowAlert(ConstStr255Param text) {
  std::string shown = text != nullptr ? std::string(reinterpret_cast<const char*>(text + 1), text[0]) : std::string();
  Host::Current().ShowAlert(shown);
}

}  // namespace

LUMET_SERVICE(ShowAlert, HostShowAlert);

}  // namespace lumet
