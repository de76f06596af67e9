// Small drawing routines the dialog's views share: the theme's text colour for
// the dialog, erasing to white whatever the theme state, and clipping.
#pragma once

#include <cstdint>

#include "extension/settings/local_data.h"
#include "lumet/wire_codes.h"
#include "toolbox/types.h"

// What SaveBackground kept for RestoreBackground.
struct ThemeSave {
  int32_t status;           // 0: the theme state was normalised; else the fallback was used
  ThemeDrawingState state;  // the saved theme drawing state, null when none
  RGBColor backColour;      // the background colour before the fallback set white
};

// Saves the theme drawing state into *state (null when it cannot be saved) and,
// when saved, sets the text colour to the dialog's active or inactive text colour.
void BeginThemedDraw(DialogRef dialog, ThemeDrawingState* state);
// Puts back and releases a state BeginThemedDraw saved; *state becomes null.
void EndThemedDraw(ThemeDrawingState* state);

// Erases rect to white in the current port and leaves the colours as they were.
void EraseToWhite(const Rect& rect);

// Makes the background white for erasing, keeping what RestoreBackground needs.
void SaveBackground(ThemeSave* save);
void RestoreBackground(ThemeSave* save);

// The popup arrow below the preview's time axis, as DrawThemeArrow draws it.
constexpr int16_t ArrowNormal = 0;
constexpr int16_t ArrowPressed = 1;
constexpr int16_t ArrowInactive = 2;

// Whether a channel's value in converter units can be drawn: not 2^31 (a value
// that was not finite) and not NaN.
inline bool IsDrawableValue(double value) { return value == value && value != double(NonFiniteSample); }

// A pixel coordinate from a double: rounded (halves away from zero) and pinned
// to -32000..32000, so that far values stay drawable and are cut by the clip.
// A NaN gives 32000.
int16_t PinnedPixel(double coordinate);

// Clips the current port to the window's whole port bounds.
void ClipToWindow(WindowRef window);

// The instance a dialog of the extension belongs to: its window's reference value.
InstanceHandle DialogInstance(DialogRef dialog);
// The draw procedures of the preview and the channel list draw nothing while
// redrawSkips is positive: true (one skip used up) when this call is to be skipped.
bool ConsumeRedrawSkip(InstanceHandle h);
// Whether the dialog's window is hilited (the dialog is active).
bool DialogIsActive(DialogRef dialog);
