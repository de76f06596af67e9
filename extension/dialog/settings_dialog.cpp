#include "extension/dialog/settings_dialog.h"

// The dialog arrives with its own work; until then opening it does nothing.
void RunSettingsDialog(int16_t, InstanceHandle) {}
