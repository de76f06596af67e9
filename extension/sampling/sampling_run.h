// A sampling run: set-up, locking of the compiled programs, and the generation
// of sample rows paced by the tick clock or by the host.
#pragma once

#include "extension/settings/local_data.h"

// The most rows a GetSamples call may find due; beyond it the call reports an overrun.
constexpr int32_t MaxRowsDue = 16000;
constexpr int16_t SamplingOverrun = -1;

// Code 302 sets up a run (bit 0 of argument: the host's request paces it),
// 300 locks the compiled programs, 301 unlocks them and, when the instance asks
// for it, hands the formulas to the host. Any other code does nothing.
void ControlSampling(int16_t code, int32_t argument, InstanceHandle h);

// Writes the rows now due (at most count) into values, row by row, each row the
// enabled channels among 1..channelCount in ascending order. Answers the rows
// written, or SamplingOverrun (nothing written) when more than MaxRowsDue are due.
// Allocates nothing and calls no host service.
int16_t GetSamples(int16_t count, float* values, uint32_t startTick, InstanceHandle h);
