// Loading and releasing the extension's resources: string lists, menus and the
// dialog. Every release routine leaves its variable null.
#include "support/resources.h"

#include "entry/host_services.h"
#include "support/platform_resources.h"
#include "support/strings.h"

Handle LoadResourceCopy(ResType type, int16_t id) {
  Handle resource = Get1Resource(type, id);
  if (resource != nullptr) {
    DetachResource(resource);
    host::KeepResourceHandle(resource);
    return resource;
  }
  Str255Value message;
  ConcatStrings4(message, StringFromText("Could not find "), TypeCodeText(type),
                 StringFromText(" resource with ID="), NumberText(id));
  host::ShowAlert(message);
  return nullptr;
}

Handle LoadStringList(int16_t id) { return LoadResourceCopy(FourCharCode("STR#"), id); }

void ReleaseHandle(Handle& block) {
  if (block == nullptr) return;
  host::DisposeHandle(block);
  block = nullptr;
}
