// The units popup (SetUnitsPopup, UnitsPopupChoice): item 1 "Other…" asks for
// any text, item 2 "None" clears the units, then common units follow.
#include <cstring>
#include <string>
#include <vector>

#include "host/core/service_registry.h"
#include "host/dialog/dialog_host_state.h"
#include "host/dialog/units_prompt.h"
#include "toolbox/dialogs.h"
#include "toolbox/mac_roman.h"
#include "toolbox/menus.h"
#include "toolbox/pascal_text.h"

namespace lumet {
namespace {

// Keeps three things in step for a units popup: the control, the check marks in its menu and the
// units text. Both services end in ShowUnits, which alone touches the control; the choice service
// first works out the new text, asking PromptForUnits when needed. The menu is shared through the
// dialog state. Item numbers are positions in MenuItems counted from 1, so these constants and
// that list must change together.
enum UnitsItem : int16_t { OtherItem = 1, NoneItem = 2, FirstUnitItem = 4 };

// "No units" is one no-break space, as the extension's channels start out.
const std::string NoUnits(1, char(NoBreakSpace));

const std::vector<std::string>& MenuItems() {
  // Index i is item i + 1: "V" at index 3 is item 4. The degree sign and "C" are separate literals
  // because C is a hex digit and would be read into the escape.
  static const std::vector<std::string> items = {
      "Other\xC9",
      "None",
      "-",
      "V",
      "mV",
      "\xB5V",
      "A",
      "mA",
      "\xA1"
      "C",
      "K",
      "Pa",
      "kPa",
      "bar",
      "N",
      "g",
      "m",
      "mm",
      "m/s",
      "Hz",
      "rpm",
      "%",
      "dB",
  };
  return items;
}

bool IsBlank(const std::string& units) {
  // The 0 ends the set for find_first_not_of. An empty text has nothing outside the set either, so
  // it counts as blank.
  const char blanks[] = {' ', char(NoBreakSpace), '\t', 0};
  return units.find_first_not_of(blanks) == std::string::npos;
}

MenuRef UnitsMenu() {
  DialogHostState& state = CurrentDialogState();
  if (state.unitsMenu == nullptr) state.unitsMenu = NewHostMenu(MenuItems());
  return state.unitsMenu;
}

// The item that names the units; 0 for units the menu does not list.
int16_t ItemForUnits(const std::string& units) {
  if (IsBlank(units)) return NoneItem;
  const auto& items = MenuItems();
  // Starts after the dash, so a units text of "None" or "-" gives 0 instead of a command item. The
  // match is exact: "mv" is not "mV".
  for (size_t i = FirstUnitItem - 1; i < items.size(); ++i) {
    if (items[i] == units) return int16_t(i + 1);
  }
  return 0;
}

void ShowUnits(ControlRef control, const std::string& units, int16_t* state) {
  MenuRef menu = UnitsMenu();
  if (menu == nullptr) return;
  if (GetControlPopupMenuHandle(control) != menu) SetControlPopupMenuHandle(control, menu);
  const int16_t item = ItemForUnits(units);
  // Item 0 matches no i, so unlisted units clear every check mark.
  for (uint16_t i = 1; i <= CountMenuItems(menu); ++i) CheckMenuItem(menu, i, i == uint16_t(item));
  // Unlisted units put the control on item 1 while state receives 0.
  SetControlValue(control, item != 0 ? item : int16_t(OtherItem));
  Str255 text;
  ToPascal(IsBlank(units) ? "None" : units, text);
  SetDialogItemText(reinterpret_cast<Handle>(control), text);
  if (state != nullptr) *state = item;
}

void HostSetUnitsPopup(ControlRef control, ConstStr255Param units, int16_t* state) {
  if (control == nullptr) return;
  ShowUnits(control, FromPascal(units), state);
}

uint8_t HostUnitsPopupChoice(ControlRef control, int16_t item, StringPtr units, int16_t* state) {
  if (control == nullptr || units == nullptr) return 0;
  const std::string current = FromPascal(units);
  // The dash, a number out of range and a cancelled prompt all leave this as it is.
  std::string chosen = current;
  if (item == OtherItem) {
    if (auto typed = PromptForUnits(IsBlank(current) ? std::string() : current)) {
      chosen = IsBlank(*typed) ? NoUnits : *typed;
    }
  } else if (item == NoneItem) {
    chosen = NoUnits;
  } else if (item >= FirstUnitItem && item <= int16_t(MenuItems().size())) {
    chosen = MenuItems()[size_t(item - 1)];
  }
  // An empty text and a no-break space both mean no units, so going from one to the other is no
  // change and leaves the caller's text alone.
  const bool changed = chosen != current && !(IsBlank(chosen) && IsBlank(current));
  if (changed) ToPascal(chosen, units, 26);
  // Runs without a change too, so the control is set to the current units after a cancelled
  // "Other…".
  ShowUnits(control, changed ? chosen : current, state);
  return changed ? 1 : 0;
}

}  // namespace

LUMET_SERVICE(SetUnitsPopup, HostSetUnitsPopup);
LUMET_SERVICE(UnitsPopupChoice, HostUnitsPopupChoice);

}  // namespace lumet
