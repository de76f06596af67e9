// The theme around the dialog's views: the dialog's text colour, erasing to
// white whatever the theme state, clipping to the window, and the popup arrow's
// states.
#pragma once

#include <cstdint>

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

// Clips the current port to the window's whole port bounds.
void ClipToWindow(WindowRef window);

// The states in which DrawThemeArrow draws the popup arrow below the preview's
// time axis (its kind is PopupArrowKind).
constexpr int16_t ArrowNormal = 0;
constexpr int16_t ArrowPressed = 1;
constexpr int16_t ArrowInactive = 2;
