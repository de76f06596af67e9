// Theme state, white erasing and clipping for the dialog's views.
#include "extension/dialog/dialog_drawing.h"

#include <cmath>

#include "toolbox/appearance.h"
#include "toolbox/dialogs.h"
#include "toolbox/quickdraw.h"
#include "toolbox/windows.h"

InstanceHandle DialogInstance(DialogRef dialog) {
  return reinterpret_cast<InstanceHandle>(GetWRefCon(GetDialogWindow(dialog)));
}

bool ConsumeRedrawSkip(InstanceHandle h) {
  if ((*h)->redrawSkips <= 0) return false;
  // With redrawSkips at 2, the next two calls return true and the third lets the draw go ahead.
  --(*h)->redrawSkips;
  return true;
}

bool DialogIsActive(DialogRef dialog) { return IsWindowHilited(GetDialogWindow(dialog)); }

void BeginThemedDraw(DialogRef dialog, ThemeDrawingState* state) {
  *state = nullptr;
  if (GetThemeDrawingState(state) != noErr) {
    *state = nullptr;
    return;
  }
  CGrafPtr port = GetWindowPort(GetDialogWindow(dialog));
  const bool colour = IsPortColor(port);
  // Only a colour port has a pixel map to ask, so any other port counts as 1 bit deep.
  const int16_t depth = colour ? GetPixDepth(GetPortPixMap(port)) : 1;
  SetThemeTextColor(DialogIsActive(dialog) ? kThemeTextColorDialogActive : kThemeTextColorDialogInactive, depth,
                    colour);
}

void EndThemedDraw(ThemeDrawingState* state) {
  // Passing true also disposes of the state, so it must not be used again; the null set below
  // makes a second call do nothing.
  if (*state != nullptr) SetThemeDrawingState(*state, true);
  *state = nullptr;
}

void EraseToWhite(const Rect& rect) {
  ThemeSave save;
  SaveBackground(&save);
  EraseRect(&rect);
  RestoreBackground(&save);
}

void SaveBackground(ThemeSave* save) {
  save->status = 0;
  save->state = nullptr;
  save->backColour = RGBColor{};
  if (GetThemeDrawingState(&save->state) != noErr) save->state = nullptr;
  // Normalising already gives a white background, so status stays 0. If only the normalising
  // fails, both the theme state and the old colour are kept for RestoreBackground.
  if (save->state != nullptr && NormalizeThemeDrawingState() == noErr) return;
  save->status = 1;
  GetBackColor(&save->backColour);
  BackColor(whiteColor);
}

void RestoreBackground(ThemeSave* save) {
  if (save->state != nullptr) SetThemeDrawingState(save->state, true);
  save->state = nullptr;
  // Comes after the theme state, so that the colour read before the fallback is the one left in
  // the port.
  if (save->status != 0) RGBBackColor(&save->backColour);
}

void ClipToWindow(WindowRef window) {
  Rect bounds;
  GetWindowPortBounds(window, &bounds);
  ClipRect(&bounds);
}

int16_t PinnedPixel(double coordinate) {
  constexpr double Limit = 32000.0;
  // The negated test lets NaN in along with low values, and comparing the coordinate with itself
  // tells them apart. Pinning precedes the cast because converting an out-of-range double to
  // int16_t is undefined.
  if (!(coordinate > -Limit)) return coordinate != coordinate ? int16_t(Limit) : int16_t(-Limit);
  if (coordinate > Limit) return int16_t(Limit);
  return int16_t(std::round(coordinate));
}
