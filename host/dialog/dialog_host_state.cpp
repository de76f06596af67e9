// Per-host state of the dialog services.
#include "host/dialog/dialog_host_state.h"

#include <string>

#include "host/core/host.h"
#include "toolbox/menus.h"
#include "toolbox/pascal_text.h"

namespace lumet {
namespace {

// Keeps the dialog services' state as one object per host and makes menus which that state owns.
// NewHostMenu records each menu it makes and the destructor disposes of them, so callers must not.
constexpr MenuID FirstHostMenuId = 30000;

}  // namespace

DialogHostState::~DialogHostState() {
  for (MenuRef menu : menus) DisposeMenu(menu);
}

DialogHostState& CurrentDialogState() { return Host::Current().ModuleState<DialogHostState>(); }

MenuRef NewHostMenu(const std::vector<std::string>& items) {
  DialogHostState& state = CurrentDialogState();
  Str255 title;
  ToPascal("", title);
  // The id follows from the menus already kept: with two of them the next is 30002.
  MenuRef menu = NewMenu(MenuID(FirstHostMenuId + int(state.menus.size())), title);
  if (menu == nullptr) return nullptr;
  for (const std::string& item : items) {
    Str255 text;
    ToPascal(item, text);
    // AppendMenu reads a lone dash as a separator line, but also gives characters such as ';' and
    // '/' a special meaning, so other items go in as literal text.
    if (item == "-") {
      AppendMenu(menu, text);
    } else {
      AppendMenuItemText(menu, text);
    }
  }
  state.menus.push_back(menu);
  return menu;
}

}  // namespace lumet
