// Placeholders until the sampling subsystem lands; its owner deletes this file.
#include "sampling/sampling_run.h"

void ControlSampling(int16_t, int32_t, InstanceHandle) {}
int16_t GetSamples(int16_t, float*, uint32_t, InstanceHandle) { return 0; }
