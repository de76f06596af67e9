// The host's services on the items of an extension's dialog: rectangles,
// texts, numbers, control values, visibility, enabling and the channel popup.
#include <algorithm>
#include <string>
#include <vector>

#include "host/core/host.h"
#include "host/core/service_registry.h"
#include "host/dialog/dialog_host_state.h"
#include "host/formatting/host_separator.h"
#include "host/formatting/value_text.h"
#include "lumet/wire_codes.h"
#include "toolbox/dialogs.h"
#include "toolbox/pascal_text.h"

namespace lumet {
namespace {

bool HasItem(DialogRef dialog, int16_t item) { return dialog != nullptr && item >= 1 && item <= CountDITL(dialog); }

// The channel popup lists the channel numbers 1 to n for the host's n channels
// (at most 32); its value is the channel number.
void HostSetupDialogItem(DialogRef dialog, int16_t item, int16_t, uint8_t, int16_t) {
  if (!HasItem(dialog, item)) return;
  ControlRef control = toolbox::GetItemControl(dialog, item);
  if (control == nullptr) return;
  // A popup holds one item at least, also for a host that offers no channels.
  const int16_t count = std::max<int16_t>(OfferedChannelCount(Host::Current().Settings().channelCount), 1);
  DialogHostState& state = CurrentDialogState();
  if (state.channelMenu == nullptr || state.channelMenuCount != count) {
    std::vector<std::string> items;
    for (int16_t channel = 1; channel <= count; ++channel) items.push_back(std::to_string(channel));
    state.channelMenu = NewHostMenu(items);
    state.channelMenuCount = count;
  }
  MenuRef menu = state.channelMenu;
  if (menu == nullptr) return;
  const int16_t value = std::clamp<int16_t>(GetControlValue(control), 1, count);
  SetControlPopupMenuHandle(control, menu);
  SetControlMinimum(control, 1);
  SetControlMaximum(control, count);
  SetControlValue(control, value);
}

void HostGetDialogItemRect(DialogRef dialog, int16_t item, Rect* out) {
  if (out == nullptr) return;
  *out = HasItem(dialog, item) ? toolbox::GetItemRect(dialog, item) : Rect{0, 0, 0, 0};
}

void HostGetDialogItemText(DialogRef dialog, int16_t item, StringPtr out) {
  if (out == nullptr) return;
  out[0] = 0;
  if (HasItem(dialog, item)) toolbox::GetItemText(dialog, item, out);
}

void HostSetDialogItemText(DialogRef dialog, int16_t item, ConstStr255Param text) {
  if (HasItem(dialog, item) && text != nullptr) toolbox::SetItemText(dialog, item, text);
}

// Fixed decimals as ValueToText writes them, or exponent form for a value they
// cannot show, in the host's decimal separator. The flag selects nothing here.
void HostSetDialogItemNumber(DialogRef dialog, int16_t item, double value, int16_t decimals, uint8_t) {
  if (!HasItem(dialog, item)) return;
  Str255 text;
  ToPascal(ItemNumberText(value, decimals, HostDecimalSeparator()), text);
  toolbox::SetItemText(dialog, item, text);
}

int16_t HostGetDialogItemValue(DialogRef dialog, int16_t item) {
  if (!HasItem(dialog, item)) return 0;
  ControlRef control = toolbox::GetItemControl(dialog, item);
  return control != nullptr ? GetControlValue(control) : 0;
}

void HostSetDialogItemValue(DialogRef dialog, int16_t item, int16_t value) {
  if (!HasItem(dialog, item)) return;
  if (ControlRef control = toolbox::GetItemControl(dialog, item)) SetControlValue(control, value);
}

void HostSetDialogItemChecked(DialogRef dialog, int16_t item, uint8_t on) {
  HostSetDialogItemValue(dialog, item, on ? 1 : 0);
}

void HostShowDialogItem(DialogRef dialog, int16_t item, uint8_t visible) {
  if (!HasItem(dialog, item)) return;
  if (visible) {
    ShowDialogItem(dialog, item);
  } else {
    HideDialogItem(dialog, item);
  }
}

// A disabled item takes no clicks, and a disabled control is drawn dimmed.
void HostSetDialogItemEnabled(DialogRef dialog, int16_t item, uint8_t enabled) {
  if (!HasItem(dialog, item)) return;
  toolbox::SetItemEnabled(dialog, item, enabled != 0);
  if (ControlRef control = toolbox::GetItemControl(dialog, item)) {
    HiliteControl(control, enabled ? kControlNoPart : kControlInactivePart);
  }
}

ControlRef HostGetDialogItemHandle(DialogRef dialog, int16_t item) {
  return HasItem(dialog, item) ? toolbox::GetItemControl(dialog, item) : nullptr;
}

}  // namespace

LUMET_SERVICE(SetupDialogItem, HostSetupDialogItem);
LUMET_SERVICE(GetDialogItemRect, HostGetDialogItemRect);
LUMET_SERVICE(GetDialogItemText, HostGetDialogItemText);
LUMET_SERVICE(SetDialogItemText, HostSetDialogItemText);
LUMET_SERVICE(SetDialogItemNumber, HostSetDialogItemNumber);
LUMET_SERVICE(GetDialogItemValue, HostGetDialogItemValue);
LUMET_SERVICE(SetDialogItemValue, HostSetDialogItemValue);
LUMET_SERVICE(SetDialogItemChecked, HostSetDialogItemChecked);
LUMET_SERVICE(ShowDialogItem, HostShowDialogItem);
LUMET_SERVICE(SetDialogItemEnabled, HostSetDialogItemEnabled);
LUMET_SERVICE(GetDialogItemHandle, HostGetDialogItemHandle);

}  // namespace lumet
