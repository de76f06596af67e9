// The host's timebase as the extension reaches it: fetched once on first use
// and kept for as long as the bundle is loaded.
#pragma once

#include "lumet/host_records.h"

// The host's timebase object (GetTimebase(1) on the first call).
TimebaseRef SharedTimebase();

// Seconds between samples of the host's current timebase setting.
double CurrentSampleInterval();
