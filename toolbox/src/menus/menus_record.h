// The record behind MenuRef, shared by the menu list and the popup tracking.
#pragma once

#include <string>
#include <vector>

#include "toolbox/menus.h"

struct MenuEntry {
  std::string text;  // Mac Roman
  bool enabled = true;
  uint8_t mark = 0;
  uint8_t keyEquivalent = 0;
  uint8_t style = 0;
  bool IsSeparator() const { return text == "-"; }
};

struct OpaqueMenu {
  MenuID id = 0;
  std::string title;
  bool enabled = true;
  std::vector<MenuEntry> items;
};

namespace toolbox {
MenuEntry* MenuItemAt(MenuRef menu, MenuItemIndex item);  // null when out of range
}
