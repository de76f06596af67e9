// Menus: building them from 'MENU' resources or code, their items, and the
// menu list that popup menus join while they are shown.
#include <algorithm>

#include "toolbox/pascal_text.h"
#include "toolbox/src/menus/menus_record.h"
#include "toolbox/src/resources/resource_reader.h"
#include "toolbox/src/system/platform_links.h"

namespace toolbox {
namespace {

// Builds menus from resources or text, edits their items, and keeps a list of menus that can be
// looked up by ID. Item numbers start at 1, and calls on one item go through MenuItemAt, which
// turns a bad number into null and so into no change or an empty answer. A new menu is not in the
// list until InsertMenu puts it there; DeleteMenu only takes it out again, while DisposeMenu also
// frees the record. The list holds plain pointers and owns nothing.
std::vector<MenuRef>& MenuList() {
  static std::vector<MenuRef> menus;
  return menus;
}

}  // namespace

// The pointer goes into the item vector, so adding or deleting items can leave it dangling; use it
// at once.
MenuEntry* MenuItemAt(MenuRef menu, MenuItemIndex item) {
  if (menu == nullptr || item < 1 || item > menu->items.size()) return nullptr;
  return &menu->items[item - 1];
}

// The caller owns the result and frees it with DisposeMenu; it is null when the reader fails
// partway.
MenuRef NewMenuFromResource(const uint8_t* bytes, int32_t size) {
  ResourceReader reader(bytes, size);
  auto* menu = new OpaqueMenu;
  menu->id = int16_t(reader.U16());
  for (int i = 0; i < 4; ++i) reader.U16();  // width, height, procID, filler
  uint32_t enableFlags = reader.U32();
  menu->title = reader.Text();
  menu->enabled = (enableFlags & 1) != 0;
  while (!reader.Failed()) {
    if (reader.AtEnd()) break;  // a list without its closing zero byte still counts
    std::string text = reader.Text();
    if (text.empty()) break;
    MenuEntry entry;
    entry.text = text;
    // Bit 0 of the flags is the menu and bits 1 to 31 are its items, so the third item reads bit
    // 3. Items from 32 on have no bit and are enabled; testing that first also keeps the shift
    // below 32.
    entry.enabled = menu->items.size() + 1 >= 32 || (enableFlags & (1u << (menu->items.size() + 1))) != 0;
    reader.U8();  // icon
    entry.keyEquivalent = reader.U8();
    entry.mark = reader.U8();
    entry.style = reader.U8();
    menu->items.push_back(entry);
  }
  if (reader.Failed()) {
    delete menu;
    return nullptr;
  }
  return menu;
}

}  // namespace toolbox

MenuRef GetMenu(int16_t resourceID) {
  std::vector<uint8_t> bytes;
  if (!toolbox::links::ResourceBytes(FourCharCode("MENU"), resourceID, bytes)) return nullptr;
  return toolbox::NewMenuFromResource(bytes.data(), int32_t(bytes.size()));
}

MenuRef NewMenu(MenuID menuID, ConstStr255Param title) {
  auto* menu = new OpaqueMenu;
  menu->id = menuID;
  menu->title = FromPascal(title);
  return menu;
}

void AppendMenu(MenuRef menu, ConstStr255Param data) {
  if (menu == nullptr || data == nullptr) return;
  std::string all = FromPascal(data);
  size_t start = 0;
  // With "Cut;(Paste;-" this adds Cut, a disabled Paste and a disabled separator. Empty pieces add
  // nothing and take no item number.
  while (start <= all.size()) {
    size_t end = all.find(';', start);
    if (end == std::string::npos) end = all.size();
    std::string piece = all.substr(start, end - start);
    MenuEntry entry;
    if (piece.find('(') != std::string::npos) {
      entry.enabled = false;
      piece.erase(std::remove(piece.begin(), piece.end(), '('), piece.end());
    }
    if (piece == "-") entry.enabled = false;
    entry.text = piece;
    if (!piece.empty()) menu->items.push_back(entry);
    start = end + 1;
  }
}

// The text is taken whole: ';' and '(' have no special meaning here, unlike in AppendMenu.
void AppendMenuItemText(MenuRef menu, ConstStr255Param text) {
  if (menu == nullptr || text == nullptr) return;
  MenuEntry entry;
  entry.text = FromPascal(text);
  menu->items.push_back(entry);
}

void DeleteMenuItem(MenuRef menu, MenuItemIndex item) {
  if (toolbox::MenuItemAt(menu, item) != nullptr) menu->items.erase(menu->items.begin() + (item - 1));
}

void DisposeMenu(MenuRef menu) {
  if (menu == nullptr) return;
  auto& menus = toolbox::MenuList();
  // A pointer left in the list would be read after the delete by the next search by ID.
  menus.erase(std::remove(menus.begin(), menus.end(), menu), menus.end());
  delete menu;
}

MenuID GetMenuID(MenuRef menu) { return menu != nullptr ? menu->id : 0; }

uint16_t CountMenuItems(MenuRef menu) { return menu != nullptr ? uint16_t(menu->items.size()) : 0; }

void CheckMenuItem(MenuRef menu, MenuItemIndex item, Boolean checked) {
  SetItemMark(menu, item, checked ? checkMark : 0);
}

void SetItemMark(MenuRef menu, MenuItemIndex item, int16_t mark) {
  if (MenuEntry* entry = toolbox::MenuItemAt(menu, item)) entry->mark = uint8_t(mark);
}

void GetItemMark(MenuRef menu, MenuItemIndex item, int16_t* mark) {
  MenuEntry* entry = toolbox::MenuItemAt(menu, item);
  *mark = entry != nullptr ? entry->mark : 0;
}

void GetMenuItemText(MenuRef menu, MenuItemIndex item, Str255 text) {
  MenuEntry* entry = toolbox::MenuItemAt(menu, item);
  ToPascal(entry != nullptr ? entry->text : std::string(), text);
}

void SetMenuItemText(MenuRef menu, MenuItemIndex item, ConstStr255Param text) {
  if (MenuEntry* entry = toolbox::MenuItemAt(menu, item)) entry->text = FromPascal(text);
}

void EnableMenuItem(MenuRef menu, MenuItemIndex item) {
  // Item 0 means the menu itself; MenuItemAt returns null for it, so no item changes.
  if (menu != nullptr && item == 0) menu->enabled = true;
  if (MenuEntry* entry = toolbox::MenuItemAt(menu, item)) entry->enabled = true;
}

void DisableMenuItem(MenuRef menu, MenuItemIndex item) {
  if (menu != nullptr && item == 0) menu->enabled = false;
  if (MenuEntry* entry = toolbox::MenuItemAt(menu, item)) entry->enabled = false;
}

Boolean IsMenuItemEnabled(MenuRef menu, MenuItemIndex item) {
  if (menu == nullptr) return false;
  if (item == 0) return menu->enabled;
  MenuEntry* entry = toolbox::MenuItemAt(menu, item);
  // An item keeps its own flag while the whole menu is disabled, but counts as enabled only when
  // both are set.
  return entry != nullptr && entry->enabled && menu->enabled;
}

void InsertMenu(MenuRef menu, MenuID beforeID) {
  (void)beforeID;  // there is no menu bar: every menu in the list is a popup menu
  auto& menus = toolbox::MenuList();
  if (menu != nullptr && std::find(menus.begin(), menus.end(), menu) == menus.end()) menus.push_back(menu);
}

void DeleteMenu(MenuID menuID) {
  auto& menus = toolbox::MenuList();
  menus.erase(std::remove_if(menus.begin(), menus.end(), [&](MenuRef menu) { return menu->id == menuID; }),
              menus.end());
}

MenuRef GetMenuHandle(MenuID menuID) {
  // With equal IDs the menu inserted first wins.
  for (MenuRef menu : toolbox::MenuList())
    if (menu->id == menuID) return menu;
  return nullptr;
}
