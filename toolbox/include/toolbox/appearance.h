// The theme services dialogs draw with: saving and restoring the drawing state,
// theme text colours and brushes, and the keyboard focus ring.
#pragma once

#include "toolbox/types.h"

using ThemeTextColor = int16_t;
using ThemeBrush = int16_t;

enum : int16_t {
  kThemeTextColorDialogActive = 1,
  kThemeTextColorDialogInactive = 2,
};
enum : int16_t {
  kThemeBrushDialogBackgroundActive = 1,
  kThemeBrushDialogBackgroundInactive = 2,
  kThemeBrushFocusHighlight = 19,
};

constexpr OSStatus themeStateFailedErr = -30560;
constexpr OSErr paramErr = -50;

// Saves the current port's colours, pen and text mode in a new state.
OSStatus GetThemeDrawingState(ThemeDrawingState* state);
// Puts a saved state back; disposeNow releases it too.
OSStatus SetThemeDrawingState(ThemeDrawingState state, Boolean disposeNow);
OSStatus DisposeThemeDrawingState(ThemeDrawingState state);
// Black fore colour, white back colour, normal pen.
OSStatus NormalizeThemeDrawingState();
// Sets the fore colour to the theme's text colour.
OSStatus SetThemeTextColor(ThemeTextColor colour, int16_t depth, Boolean isColourDevice);
OSStatus GetThemeBrushAsColor(ThemeBrush brush, int16_t depth, Boolean isColourDevice, RGBColor* colour);
// Draws a 2-pixel blue ring just outside rect (hasFocus true) or removes it (false):
// removing leaves what lies under the ring, the pixels from before its first show
// or whatever was drawn over it since its latest show. Two shows and one removal
// leave no ring.
OSStatus DrawThemeFocusRect(const Rect* rect, Boolean hasFocus);

namespace toolbox {

// Test switches: make the theme state services, or the focus ring, report failure.
void SetThemeStateFails(bool fails);
void SetFocusRectFails(bool fails);

}  // namespace toolbox
