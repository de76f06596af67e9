// The settings dialog's window as its views see it: the instance it belongs to,
// whether it is active, and the redraws the views are to skip.
#pragma once

#include "extension/settings/local_data.h"
#include "toolbox/types.h"

// The instance a dialog of the extension belongs to: its window's reference value.
InstanceHandle DialogInstance(DialogRef dialog);
// Whether the dialog's window is hilited (the dialog is active).
bool DialogIsActive(DialogRef dialog);
// The draw procedures of the preview and the channel list draw nothing while
// redrawSkips is positive: true (one skip used up) when this call is to be skipped.
bool ConsumeRedrawSkip(InstanceHandle h);
