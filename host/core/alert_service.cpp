// ShowAlert: the text goes to the current host, which collects it and hands it
// to its alert sink.
#include "host/core/host.h"
#include "host/core/service_registry.h"
#include "toolbox/pascal_text.h"

namespace lumet {
namespace {

void HostShowAlert(ConstStr255Param text) {
  std::string shown = FromPascal(text);
  Host::Current().ShowAlert(shown);
}

}  // namespace

LUMET_SERVICE(ShowAlert, HostShowAlert);

}  // namespace lumet
