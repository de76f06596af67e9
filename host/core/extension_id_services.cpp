// MapExtensionId and RegisterExtensionItem: the host's identifiers for what the
// extension names, recorded in the current host.
#include "host/core/host.h"
#include "host/core/service_registry.h"
#include "toolbox/pascal_text.h"

namespace lumet {
namespace {

uint16_t HostMapExtensionId(uint16_t id, int16_t extensionRef) {
  return Host::Current().MapExtensionId(id, extensionRef);
}

int32_t HostRegisterExtensionItem(ConstStr255Param text, uint8_t kind, uint16_t hostId) {
  std::string item = FromPascal(text);
  return Host::Current().RegisterExtensionItem(item, kind, hostId);
}

}  // namespace

LUMET_SERVICE(MapExtensionId, HostMapExtensionId);
LUMET_SERVICE(RegisterExtensionItem, HostRegisterExtensionItem);

}  // namespace lumet
