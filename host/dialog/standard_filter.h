// The host's standard filter for dialogs (GetHostValue(201)) and the pressed
// flash of a button that a key stands in for.
#pragma once

#include "toolbox/types.h"

namespace lumet {

// Return and Enter hit item 1 (OK), Escape and command-period hit item 2
// (Cancel), each only while that item is visible and enabled, with the button
// flashed; true when the event was taken. Everything else is left to the dialog.
Boolean HostStandardFilter(DialogRef dialog, EventRecord* event, int16_t* itemHit);

// Shows a button pressed for about 8 ticks, then normal again.
void FlashButton(DialogRef dialog, int16_t item);

}  // namespace lumet
