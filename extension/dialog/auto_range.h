// Auto-range: fits the shown channel's range to its waveform over the
// preview's span (button 20, command-A).
#pragma once

#include <cstdint>

#include "extension/settings/local_data.h"
#include "toolbox/types.h"

// The smallest and largest of the channel's values at the preview's points,
// with the out-of-band rules: a failed evaluation counts as FailedSample, a value of
// exactly NonFiniteSample and a NaN are left out, an infinite extreme becomes ±1000; with
// no value counted, min is 1000 and max -1000.
struct WaveformExtremes {
  double min;
  double max;
  bool counted;  // some point had a value
};
WaveformExtremes FindWaveformExtremes(Handle program, int32_t points, double timePerPoint);

// The range index of the current index's group (5 to 8, 9 to 17, 18 to 20) that
// fits the largest rounded magnitude f.
int16_t RangeIndexForMagnitude(int16_t current, double f);

// With an explicit range, round top and bottom about the waveform; otherwise the
// range index whose size fits it. Then the items, the block record, the graph
// control, the preview and the channel's row follow. A formula that does not
// compile is flashed and only the displays are redrawn.
void AutoRange(DialogRef dialog, InstanceHandle h);
