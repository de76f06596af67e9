// From a channel's values to the pixels the preview and the channel list draw
// them at: which values can be drawn, and coordinates pinned to what a port holds.
#pragma once

#include <cstdint>

#include "lumet/wire_codes.h"

// Whether a channel's value in converter units can be drawn: not NonFiniteSample
// (a value that was not finite) and not NaN.
inline bool IsDrawableValue(double value) { return value == value && value != double(NonFiniteSample); }

// A pixel coordinate from a double: rounded (halves away from zero) and pinned
// to -32000..32000, so that far values stay drawable and are cut by the clip.
// A NaN gives 32000.
int16_t PinnedPixel(double coordinate);
