// The modal settings dialog of an instance: its opening, the modal loop with
// the handler of every item, and the end of the run.
#pragma once

#include <cstdint>

#include "extension/settings/local_data.h"
#include "toolbox/types.h"

// Runs the dialog for instance h. channel >= 1 shows that channel first; 0 or
// less shows the channel shown last. channel -1 marks a run started by the
// host's settings command. OK stores the edited settings with the host (the
// instance takes them when the host delivers them back); Cancel stores nothing.
void RunSettingsDialog(int16_t channel, InstanceHandle h);

// What the run does with one item hit; answers the item hit as it stands after
// the handling (OK refused by the validation becomes 0).
int16_t HandleSettingsItem(DialogRef dialog, int16_t itemHit, InstanceHandle h);

// The formula item reported a change: the status line follows the text at once,
// a text over MaxFormulaLength characters is cut with a beep.
void FormulaTyped(DialogRef dialog, InstanceHandle h);
