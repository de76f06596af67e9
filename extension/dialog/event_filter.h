// The settings dialog's modal filter: cursors over the graph control and the
// span arrow, the check of the edits after two quiet seconds, clicks in the
// graph control and its menu, the span popup, and the command-key shortcuts.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// Ticks of quiet after which the edits of the shown channel are read again.
constexpr uint32_t QuietCheckTicks = 120;

// The filter RunModalDialog is given: 1 when it consumed the event (the dialog
// does nothing more with it and the loop sees item 0), otherwise what the
// host's standard filter answers. It never sets itemHit itself.
Boolean DialogEventFilter(DialogRef dialog, EventRecord* event, int16_t* itemHit);

// The host's standard filter for its dialogs, asked for afresh on every call,
// invoked with the same arguments.
Boolean CallStandardFilter(DialogRef dialog, EventRecord* event, int16_t* itemHit);

// A point converted with GlobalToLocal or LocalToGlobal while the dialog's port
// is current; the current port is left as it was.
Point ConvertInDialogPort(DialogRef dialog, Point where, void (*convert)(Point*));
// A global point (an event's where) in the dialog window's local coordinates.
Point DialogLocalPoint(DialogRef dialog, Point global);
