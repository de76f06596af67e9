// Menus from 'MENU' resources or built in code, the menu list, and popup menus
// drawn over the front window and tracked with the mouse.
#pragma once

#include "toolbox/types.h"

using MenuID = int16_t;
using MenuItemIndex = uint16_t;

constexpr uint8_t checkMark = 0x12;  // the mark byte of a checked item
constexpr MenuID hierMenu = -1;      // InsertMenu's beforeID for popup and submenus

// Loads 'MENU' resource id from the resource chain; null when it is missing or malformed.
MenuRef GetMenu(int16_t resourceID);
MenuRef NewMenu(MenuID menuID, ConstStr255Param title);
// Appends items: ';' separates them, '(' disables one, a lone '-' is a separator line.
void AppendMenu(MenuRef menu, ConstStr255Param data);
// Appends one item with the text as it stands.
void AppendMenuItemText(MenuRef menu, ConstStr255Param text);
void DeleteMenuItem(MenuRef menu, MenuItemIndex item);
void DisposeMenu(MenuRef menu);

MenuID GetMenuID(MenuRef menu);
uint16_t CountMenuItems(MenuRef menu);
void CheckMenuItem(MenuRef menu, MenuItemIndex item, Boolean checked);
void SetItemMark(MenuRef menu, MenuItemIndex item, int16_t mark);
void GetItemMark(MenuRef menu, MenuItemIndex item, int16_t* mark);
void GetMenuItemText(MenuRef menu, MenuItemIndex item, Str255 text);
void SetMenuItemText(MenuRef menu, MenuItemIndex item, ConstStr255Param text);
void EnableMenuItem(MenuRef menu, MenuItemIndex item);  // item 0: the whole menu
void DisableMenuItem(MenuRef menu, MenuItemIndex item);
Boolean IsMenuItemEnabled(MenuRef menu, MenuItemIndex item);

// The menu list: InsertMenu(menu, hierMenu) adds a popup menu; DeleteMenu removes by ID.
void InsertMenu(MenuRef menu, MenuID beforeID);
void DeleteMenu(MenuID menuID);
MenuRef GetMenuHandle(MenuID menuID);

// Shows the menu with item popUpItem at (top, left) in global coordinates over the
// front window, tracks the mouse until the button is released and answers
// menuID << 16 | item, or 0 when no enabled item was chosen. The pixels under the
// menu are put back.
int32_t PopUpMenuSelect(MenuRef menu, int16_t top, int16_t left, int16_t popUpItem);

namespace toolbox {

// While PopUpMenuSelect runs: the open menu and the global centre of one of its
// items (scripts click there); false when no menu is open or the item is not shown.
MenuRef OpenPopupMenu();
bool OpenPopupItemPoint(MenuItemIndex item, Point* global);

// The next PopUpMenuSelect makes its menu at least this wide (popup controls
// ask for their own width).
void SetNextPopupMinimumWidth(int16_t width);

// Builds a menu from 'MENU' resource bytes; null when they are malformed.
MenuRef NewMenuFromResource(const uint8_t* bytes, int32_t size);

}  // namespace toolbox
