// The extension's link to the host: the recorded service table, and the services
// that pass the extension's reference number.
#include "extension/support/host_link.h"

HostServiceTable* gHostServices = nullptr;

void HostLink::UseExtensionResources() const { host::UseExtensionResources(extensionRef); }
void HostLink::RestoreHostResources() const { host::RestoreHostResources(extensionRef); }
uint16_t HostLink::MapExtensionId(uint16_t id) const { return host::MapExtensionId(id, extensionRef); }
void HostLink::GetExtensionName(StringPtr out) const { host::GetExtensionName(extensionRef, out); }
DialogRef HostLink::NewExtensionDialog(int16_t resourceId) const { return host::NewExtensionDialog(resourceId); }
