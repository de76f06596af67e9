// Loading and releasing the menus and the dialog of the extension's resource
// file; kept apart from the other resources because they need the GUI toolbox.
#include "support/resources.h"
#include "toolbox/dialogs.h"
#include "toolbox/menus.h"
#include "toolbox/resources.h"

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
