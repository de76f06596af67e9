// The modal settings dialog of an instance.
#pragma once

#include "extension/settings/local_data.h"

void RunSettingsDialog(int16_t channel, InstanceHandle h);
