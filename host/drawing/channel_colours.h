// The host's colours for channels: one distinct colour per channel and a grey
// for the grid, addressed by the indices the drawing services take.
#pragma once

#include <cstdint>

#include "lumet/wire_codes.h"
#include "toolbox/types.h"

namespace lumet {

// The colour of an index: the grid grey for GridColour, channel n's colour for
// ChannelColourBase + n (channels 1 to 32; beyond, the palette repeats), black
// for any other index.
RGBColor ChannelColour(int16_t index);

}  // namespace lumet
