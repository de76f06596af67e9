// What the dialog services keep per host: the cursor shape last asked for,
// the dialogs in modal use, and the menus the host made for popup controls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolbox/types.h"

namespace lumet {

class Host;

struct DialogHostState {
  DialogHostState() = default;
  ~DialogHostState();
  DialogHostState(const DialogHostState&) = delete;
  DialogHostState& operator=(const DialogHostState&) = delete;

  int16_t cursorShape = 0;        // SetCursorShape's last shape
  int32_t popupsClosed = 0;       // AfterPopupMenu calls
  std::vector<DialogRef> modal;   // BeginModalDialog without its EndModalDialog, innermost last
  std::vector<MenuRef> menus;     // released with the host
  MenuRef unitsMenu = nullptr;    // one of menus, shared by every units popup
  MenuRef channelMenu = nullptr;  // one of menus: the channel popup's, of channelMenuCount items
  int16_t channelMenuCount = 0;
};

// The state of the host now being called.
DialogHostState& CurrentDialogState();

// A menu the host keeps until it goes away; ids from 30000 on are the host's.
MenuRef NewHostMenu(const std::vector<std::string>& items);

}  // namespace lumet
