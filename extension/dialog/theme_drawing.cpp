// Theme state, white erasing and clipping for the dialog's views.
#include "extension/dialog/theme_drawing.h"

#include "extension/dialog/dialog_window.h"
#include "toolbox/appearance.h"
#include "toolbox/dialogs.h"
#include "toolbox/quickdraw.h"
#include "toolbox/windows.h"

void BeginThemedDraw(DialogRef dialog, ThemeDrawingState* state) {
  *state = nullptr;
  // On failure the state stays null, which makes the matching EndThemedDraw do nothing; the text
  // colour is then left alone too.
  if (GetThemeDrawingState(state) != noErr) {
    *state = nullptr;
    return;
  }
  CGrafPtr port = GetWindowPort(GetDialogWindow(dialog));
  const bool colour = IsPortColor(port);
  // A port without colour has no pixel map to ask, so its depth is taken as 1.
  const int16_t depth = colour ? GetPixDepth(GetPortPixMap(port)) : 1;
  SetThemeTextColor(DialogIsActive(dialog) ? kThemeTextColorDialogActive : kThemeTextColorDialogInactive, depth,
                    colour);
}

void EndThemedDraw(ThemeDrawingState* state) {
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
  // Status 0 means the theme state alone is enough to restore. Otherwise the background is set to
  // white by hand and the old colour kept, even if a state was also saved.
  if (save->state != nullptr && NormalizeThemeDrawingState() == noErr) return;
  save->status = 1;
  GetBackColor(&save->backColour);
  BackColor(whiteColor);
}

void RestoreBackground(ThemeSave* save) {
  // The theme state goes back first, so that the saved colour, set last, is the one that stays.
  if (save->state != nullptr) SetThemeDrawingState(save->state, true);
  save->state = nullptr;
  if (save->status != 0) RGBBackColor(&save->backColour);
}

void ClipToWindow(WindowRef window) {
  Rect bounds;
  GetWindowPortBounds(window, &bounds);
  // ClipRect acts on the current port, so the window's port must be current here.
  ClipRect(&bounds);
}
