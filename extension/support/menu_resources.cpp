// Loading and releasing the menus and the dialog of the extension's resource
// file; kept apart from the other resources because they need the GUI toolbox.
#include "support/platform_menus.h"
#include "support/platform_resources.h"
#include "support/resources.h"

MenuRef LoadMenuCopy(int16_t menuId) {
  MenuRef menu = GetMenu(menuId);
  // The menu's record is a resource of the current file until it is detached.
  if (menu != nullptr) DetachResource(reinterpret_cast<Handle>(menu));
  return menu;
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
