// Resource services of the table: switching to the extension's resource file
// and back, reading loaded string lists, the extension's name, and resource
// handles the extension keeps.
#include <cstring>

#include "core/bundle_loader.h"
#include "core/host.h"
#include "core/service_registry.h"
#include "core/string_list.h"
#include "core/toolbox_bridge.h"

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

// String 1 of the extension's list 210, else the bundle's name.
void HostGetExtensionName(int16_t, StringPtr out) {
  if (out == nullptr) return;
  Host& host = Host::Current();
  std::string name = ResourceFileString(host.ExtensionResourceFile(), 210, 1);
  if (name.empty()) name = Utf8ToMacRoman(BundleDisplayName(host.BundlePath()));
  if (name.size() > 255) name.resize(255);
  out[0] = uint8_t(name.size());
  std::memcpy(out + 1, name.data(), name.size());
}

void HostKeepResourceHandle(Handle resource) { Host::Current().KeepResourceHandle(resource); }

}  // namespace

LUMET_SERVICE(UseExtensionResources, HostUseExtensionResources);
LUMET_SERVICE(RestoreHostResources, HostRestoreHostResources);
LUMET_SERVICE(GetListString, HostGetListString);
LUMET_SERVICE(GetExtensionName, HostGetExtensionName);
LUMET_SERVICE(KeepResourceHandle, HostKeepResourceHandle);

}  // namespace lumet
