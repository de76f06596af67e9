// The host's colours for channels: one distinct colour per channel and a grey
// for the grid, addressed by the indices the drawing services take.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

namespace lumet {

constexpr int16_t GridColourIndex = 100;          // the grid dots
constexpr int16_t FirstChannelColourIndex = 101;  // channel n is 100 + n

// The colour of an index: the grid grey, a channel's colour (channels 1 to 32;
// beyond, the palette repeats), black for any other index.
RGBColor ChannelColour(int16_t index);

}  // namespace lumet
