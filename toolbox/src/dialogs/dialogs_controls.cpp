// Controls of dialog items: values and their range, highlighting, titles and
// the menus of popup controls. Every change shows at once.
#include <algorithm>

#include "toolbox/pascal_text.h"
#include "toolbox/src/dialogs/dialogs_record.h"
#include "toolbox/src/menus/menus_record.h"

namespace {

// Reads and changes the controls inside dialog items. A setter updates the control, keeps its
// value within range where that applies, and redraws it through the item its tag points to. Null
// controls are accepted: setters ignore them and getters return zero, null or empty results.
toolbox::DialogItem* ItemOfControl(ControlRef control) { return control != nullptr ? control->tag.item : nullptr; }

void Redraw(ControlRef control) {
  if (toolbox::DialogItem* item = ItemOfControl(control)) toolbox::DrawItem(*item);
}

}  // namespace

int16_t GetControlValue(ControlRef control) { return control != nullptr ? control->value : 0; }

void SetControlValue(ControlRef control, int16_t value) {
  if (control == nullptr) return;
  // The upper bound is raised to the minimum when the maximum lies below it, because std::clamp
  // needs ordered bounds. With minimum 1 and maximum 0, a value of 5 becomes 1.
  int16_t pinned = std::clamp(value, control->minimum, std::max(control->minimum, control->maximum));
  if (pinned == control->value) return;
  control->value = pinned;
  Redraw(control);
}

int16_t GetControlMinimum(ControlRef control) { return control != nullptr ? control->minimum : 0; }

void SetControlMinimum(ControlRef control, int16_t minimum) {
  if (control == nullptr) return;
  control->minimum = minimum;
  // Raises the value when needed and leaves the maximum alone: a value of 1 becomes 3 under a new
  // minimum of 3.
  control->value = std::max(control->value, minimum);
  Redraw(control);
}

int16_t GetControlMaximum(ControlRef control) { return control != nullptr ? control->maximum : 0; }

void SetControlMaximum(ControlRef control, int16_t maximum) {
  if (control == nullptr) return;
  control->maximum = maximum;
  // Lowering the maximum pulls the value along: 7 becomes 5 under a new maximum of 5.
  control->value = std::clamp(control->value, control->minimum, std::max(control->minimum, maximum));
  Redraw(control);
}

void HiliteControl(ControlRef control, ControlPartCode part) {
  if (control == nullptr || control->hilite == part) return;
  control->hilite = part;
  Redraw(control);
}

ControlPartCode GetControlHilite(ControlRef control) { return control != nullptr ? control->hilite : 0; }

Boolean IsControlActive(ControlRef control) { return control != nullptr && control->hilite != kControlInactivePart; }

void GetControlTitle(ControlRef control, Str255 title) { ToPascal(control != nullptr ? control->title : "", title); }

void SetControlTitle(ControlRef control, ConstStr255Param title) {
  if (control == nullptr) return;
  control->title = FromPascal(title);
  Redraw(control);
}

Rect* GetControlBounds(ControlRef control, Rect* bounds) {
  toolbox::DialogItem* item = ItemOfControl(control);
  *bounds = item != nullptr ? item->box : Rect{0, 0, 0, 0};
  return bounds;
}

MenuRef GetControlPopupMenuHandle(ControlRef control) { return control != nullptr ? control->menu : nullptr; }

void SetControlPopupMenuHandle(ControlRef control, MenuRef menu) {
  // Setting the same menu again must stop here, otherwise an owned menu would be disposed of and
  // then kept in use.
  if (control == nullptr || control->menu == menu) return;
  if (control->ownsMenu) DisposeMenu(control->menu);
  control->menu = menu;
  // The new menu remains the caller's, so disposing of the dialog leaves it alone.
  control->ownsMenu = false;
  control->minimum = 1;
  control->maximum = std::max<int16_t>(1, int16_t(CountMenuItems(menu)));
  // A choice past the end of the new menu moves to its last item: 7 becomes 4 in a menu of four.
  control->value = std::clamp(control->value, control->minimum, control->maximum);
  Redraw(control);
}

void Draw1Control(ControlRef control) { Redraw(control); }
