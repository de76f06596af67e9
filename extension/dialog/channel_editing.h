// Editing the channel on show: moving it between the settings block,
// workingChannel and the dialog's items, validating its formula with the error
// flash, switching channels, the On/Off buttons, the automatic switch-on of an
// edited channel, the formula status line and the range text.
#pragma once

#include <cstdint>

#include "extension/settings/local_data.h"
#include "extension/support/strings.h"
#include "toolbox/types.h"

// Two values of top or bottom closer than this count as the same.
constexpr double ChangeTolerance = 1e-5;

// Prepares workingChannel (compiling its formula when it is on or compileAlways
// is set) and shows its range, units state and top and bottom in the items.
void ShowChannelValues(DialogRef dialog, uint8_t compileAlways, InstanceHandle h);

// Reads the items into workingChannel and workingChannel into its block record,
// then validates the formula: true when it compiles, or (keepEnabled 0) when the
// radio buttons say the channel is off. A formula that fails is flashed when
// flashOnError is 1: the text selected from the faulty character, the status
// line inverted for 5 ticks, one beep.
bool ReadChannelItems(DialogRef dialog, uint8_t keepEnabled, uint8_t flashOnError, InstanceHandle h);

// Whether the top, bottom or formula item holds something other than workingChannel.
bool WorkingChannelChanged(DialogRef dialog, InstanceHandle h);

// Reads the edits (whatever the validation says) and redraws every display of the channel.
void ApplyChannelEdits(DialogRef dialog, uint8_t flashOnError, InstanceHandle h);

// Shows channel n after reading and validating the channel on show; refused
// (the old channel stays, the error flashed) while that one is on and its
// formula does not compile.
void SelectChannel(DialogRef dialog, int16_t n, uint8_t redraw, InstanceHandle h);

// Item 8 switches the shown channel off, item 9 on (only with a formula that
// compiles); all = 1 does the same to every channel, each validated on its own.
// programmatic = 1 marks the automatic switch-on, which fails silently.
void SetChannelEnabled(DialogRef dialog, int16_t item, uint8_t programmatic, uint8_t all, InstanceHandle h);

// Called first by every handler that edits the formula, range or units: after
// a change of channel, an off channel is switched on once its formula compiles.
void AutoEnableChannel(DialogRef dialog, InstanceHandle h);

// Draw procedure of item 12: whether the formula item's text compiles, or what
// is wrong with it.
void DrawFormulaStatus(DialogRef dialog, int16_t item);

// The host's text for a range, as it names the range's top.
Str255Value RangeText(int16_t rangeIndex);

// The channel's record in the block gets workingChannel.
void StoreWorkingChannel(InstanceHandle h);
