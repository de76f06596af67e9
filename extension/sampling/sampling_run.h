// A sampling run: set-up, locking of the compiled programs, and the generation
// of sample rows paced by the tick clock or by the host.
#pragma once

#include "settings/local_data.h"

void ControlSampling(int16_t code, int32_t argument, InstanceHandle h);
int16_t GetSamples(int16_t count, float* values, uint32_t startTick, InstanceHandle h);
