// The channel list (user item 3): a row per channel with its number and, for an
// enabled channel, a thumbnail of its waveform over the preview's span in the
// channel's colour; the selected row carries the focus ring.
#pragma once

#include <cstdint>

#include "extension/settings/local_data.h"
#include "toolbox/types.h"

// Row n (1-based) of the list: the item's height divided among the channels the
// host offers (held to 0..32), the leftover pixels at the bottom in no row. An
// empty rectangle for an n that is no row (below 1, above the count, no channels).
Rect RowRect(DialogRef dialog, int16_t n);

// Where row n's thumbnail is drawn: the row less 3 pixels at the top, right and
// bottom and 25 at the left (for the number).
Rect ThumbnailRect(const Rect& row);

// The number of sampled values a thumbnail width pixels wide draws after its
// first one: the samples in span seconds at interval, halved (rounding down)
// until at most three per pixel column; -1 when span ÷ interval is no count.
int32_t ThumbnailSampleCount(double span, double interval, int32_t width);

// Draw procedure of item 3: erases the list and draws every row, with the focus
// ring on the selected row while the dialog is active. Consumes a redraw skip.
void DrawChannelList(DialogRef dialog, int16_t item);

// Erases row n and draws it again (after a change to one channel).
void RedrawChannelRow(DialogRef dialog, int16_t n, InstanceHandle h);

// The selected channel's row drawn again between removing and redrawing its
// focus ring, after a change to that channel.
void RedrawSelectedRow(DialogRef dialog, InstanceHandle h);

// Draws row n into row without erasing it first: the number, then the thumbnail
// from the channel's record in the settings block, or the disabled text.
void DrawChannelRow(DialogRef dialog, int16_t n, const Rect& row, InstanceHandle h);

// hide 0 draws the focus ring of row n, 1 removes it. Where the theme's ring is
// not available a 2-pixel XOR frame is drawn instead, which either call toggles.
void DrawRowFocus(DialogRef dialog, int16_t n, uint8_t hide);
