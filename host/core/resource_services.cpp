// Resource services of the table: switching to the extension's resource file
// and back, reading loaded string lists, the extension's name, and resource
// handles the extension keeps.
#include <cstring>

#include "host/core/bundle_loader.h"
#include "host/core/host.h"
#include "host/core/service_registry.h"
#include "host/core/string_list.h"
#include "toolbox/mac_roman.h"
#include "toolbox/pascal_text.h"
#include "toolbox/resources.h"

namespace lumet {
namespace {

// The host serves one extension, so the reference number only identifies it.
void HostUseExtensionResources(int16_t) { Host::Current().UseExtensionResources(); }
void HostRestoreHostResources(int16_t) { Host::Current().RestoreHostResources(); }

void HostGetListString(Handle list, int16_t index, StringPtr out) {
  if (out == nullptr) return;
  out[0] = 0;
  if (list == nullptr || *list == nullptr) return;
  HandleHeap& heap = Host::Current().Heap();
  if (!heap.Owns(list)) return;
  ReadListString(reinterpret_cast<const unsigned char*>(*list), size_t(heap.Size(list)), index, out);
}

// String 1 of the extension's string list (in its own file only), else the
// bundle's name.
void HostGetExtensionName(int16_t, StringPtr out) {
  if (out == nullptr) return;
  Host& host = Host::Current();
  Handle list = host.ExtensionStrings();
  out[0] = 0;
  if (list != nullptr && *list != nullptr) {
    int32_t size = GetMaxResourceSize(list);
    if (size > 0) ReadListString(reinterpret_cast<const unsigned char*>(*list), size_t(size), 1, out);
  }
  if (out[0] != 0) return;
  std::string name;
  if (!Utf8ToMacRoman(BundleDisplayName(host.BundlePath()), name)) name = "Extension";
  ToPascal(name, out);
}

void HostKeepResourceHandle(Handle resource) { Host::Current().KeepResourceHandle(resource); }

}  // namespace

LUMET_SERVICE(UseExtensionResources, HostUseExtensionResources);
LUMET_SERVICE(RestoreHostResources, HostRestoreHostResources);
LUMET_SERVICE(GetListString, HostGetListString);
LUMET_SERVICE(GetExtensionName, HostGetExtensionName);
LUMET_SERVICE(KeepResourceHandle, HostKeepResourceHandle);

}  // namespace lumet
