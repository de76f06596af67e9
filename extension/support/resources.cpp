// Loading and releasing the extension's resources: string lists, menus and the
// dialog. Every release routine leaves its variable null.
#include "extension/support/resources.h"

#include "extension/support/host_link.h"
#include "extension/support/strings.h"
#include "toolbox/dialogs.h"
#include "toolbox/menus.h"
#include "toolbox/resources.h"

Handle LoadResourceCopy(ResType type, int16_t id) {
  Handle resource = Get1Resource(type, id);
  if (resource != nullptr) {
    DetachResource(resource);
    host::KeepResourceHandle(resource);
    return resource;
  }
  Str255Value message;
  ConcatStrings4(message, StringFromText("Could not find "), TypeCodeText(type), StringFromText(" resource with ID="),
                 NumberText(id));
  host::ShowAlert(message);
  return nullptr;
}

Handle LoadStringList(int16_t id) { return LoadResourceCopy(FourCharCode("STR#"), id); }

MenuRef LoadMenuCopy(int16_t menuId) {
  MenuRef menu = GetMenu(menuId);
  // The menu's record is a resource of the current file until it is detached.
  if (menu != nullptr) DetachResource(reinterpret_cast<Handle>(menu));
  return menu;
}

void ReleaseHandle(Handle& block) {
  if (block == nullptr) return;
  host::DisposeHandle(block);
  block = nullptr;
}

void ReleaseMenu(MenuRef& menu) {
  if (menu == nullptr) return;
  DisposeMenu(menu);
  menu = nullptr;
}

void ReleaseDialog(DialogRef& dialog) {
  if (dialog == nullptr) return;
  DisposeDialog(dialog);
  dialog = nullptr;
}
