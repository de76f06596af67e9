// SaveGraphicsState / RestoreGraphicsState: the port, its clip rectangle, pen
// position, colours, text font, size and face, and the theme drawing state
// (pen size and mode), kept in the caller's record.
#include <cstring>

#include "host/core/service_registry.h"
#include "toolbox/appearance.h"
#include "toolbox/quickdraw.h"
#include "toolbox/text.h"

namespace lumet {
namespace {

constexpr uint32_t SavedMark = 0x47535456;  // marks a record that holds a state

struct SavedState {
  uint32_t mark;
  GrafPtr port;
  Rect clip;
  Point pen;
  RGBColor fore;
  RGBColor back;
  int16_t textFont;
  int16_t textSize;
  int16_t textFace;
  ThemeDrawingState theme;  // null when the theme state could not be saved
};
static_assert(sizeof(SavedState) <= sizeof(GraphicsStateSave::hostPrivate));

void HostSaveGraphicsState(int16_t, int16_t, GraphicsStateSave* saved) {
  if (saved == nullptr) return;
  SavedState state{};
  state.mark = SavedMark;
  GetPort(&state.port);
  GetClip(&state.clip);
  GetPen(&state.pen);
  GetForeColor(&state.fore);
  GetBackColor(&state.back);
  state.textFont = GetPortTextFont(state.port);
  state.textSize = GetPortTextSize(state.port);
  state.textFace = GetPortTextFace(state.port);
  if (GetThemeDrawingState(&state.theme) != noErr) state.theme = nullptr;
  std::memcpy(saved->hostPrivate, &state, sizeof state);
}

// A record restores once; a second restore of it, or of one never saved, does nothing.
void HostRestoreGraphicsState(GraphicsStateSave* saved) {
  if (saved == nullptr) return;
  SavedState state;
  std::memcpy(&state, saved->hostPrivate, sizeof state);
  if (state.mark != SavedMark) return;
  SetPort(state.port);
  if (state.theme != nullptr) SetThemeDrawingState(state.theme, true);
  ClipRect(&state.clip);
  MoveTo(state.pen.h, state.pen.v);
  RGBForeColor(&state.fore);
  RGBBackColor(&state.back);
  TextFont(state.textFont);
  TextSize(state.textSize);
  TextFace(state.textFace);
  state.mark = 0;
  std::memcpy(saved->hostPrivate, &state, sizeof state);
}

}  // namespace

LUMET_SERVICE(SaveGraphicsState, HostSaveGraphicsState);
LUMET_SERVICE(RestoreGraphicsState, HostRestoreGraphicsState);

}  // namespace lumet
