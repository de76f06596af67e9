// The settings dialog's window: its instance, its activity and the views' redraw skips.
#include "extension/dialog/dialog_window.h"

#include "toolbox/dialogs.h"
#include "toolbox/windows.h"

InstanceHandle DialogInstance(DialogRef dialog) {
  return reinterpret_cast<InstanceHandle>(GetWRefCon(GetDialogWindow(dialog)));
}

bool DialogIsActive(DialogRef dialog) { return IsWindowHilited(GetDialogWindow(dialog)); }

bool ConsumeRedrawSkip(InstanceHandle h) {
  if ((*h)->redrawSkips <= 0) return false;
  --(*h)->redrawSkips;
  return true;
}
