// The theme services: drawing states saved and restored, theme colours, and the
// focus ring, which keeps the pixels it covers so that removing it restores them.
#include "toolbox/appearance.h"

#include <map>
#include <vector>

#include "toolbox/quickdraw.h"
#include "toolbox/src/quickdraw/quickdraw_port.h"

// Saves, restores and resets the current port's colours and pen, answers a few theme colour
// requests, and paints a focus ring straight into the port's framebuffer. A drawing state is a
// heap copy that belongs to the caller until it is deleted, either by a restore that disposes or
// by the dispose call. Rings share one map: showing a ring fills its entry before painting, and
// hiding it copies the pixels back and drops the entry. Two flags force the state calls and the
// ring call to fail.
struct OpaqueThemeDrawingState {
  RGBColor fore, back;
  Point penSize;
  int16_t penMode;
};

namespace toolbox {
namespace {

bool themeStateFails = false;
bool focusRectFails = false;

// Each 16-bit channel repeats one byte, so the high bytes alone give the same colour, 0x3A7DE0.
constexpr RGBColor FocusBlue{0x3A3A, 0x7D7D, 0xE0E0};
constexpr int16_t FocusWidth = 2;

// The pixels under a focus ring, per framebuffer and rectangle.
struct SavedRing {
  Rect outer;
  std::vector<uint32_t> pixels;  // the outer rectangle's pixels, row by row (clipped to the frame)
};

std::map<std::pair<const Framebuffer*, uint64_t>, SavedRing>& SavedRings() {
  static std::map<std::pair<const Framebuffer*, uint64_t>, SavedRing> rings;
  return rings;
}

// Packs top, left, bottom and right into 16 bits each. The cast to uint16_t stops a negative
// coordinate from spreading ones into its neighbours: a top of -2 becomes 0xFFFE in the highest
// field and nothing else.
uint64_t RectKey(const Rect& rect) {
  return (uint64_t(uint16_t(rect.top)) << 48) | (uint64_t(uint16_t(rect.left)) << 32) |
         (uint64_t(uint16_t(rect.bottom)) << 16) | uint64_t(uint16_t(rect.right));
}

// Expects a point already inside the outer rectangle and tests its distance to the edges. For an
// outer span of 0 to 20, columns 0, 1, 18 and 19 belong to the ring.
bool InRing(const Rect& outer, int32_t h, int32_t v) {
  return v < outer.top + FocusWidth || v >= outer.bottom - FocusWidth || h < outer.left + FocusWidth ||
         h >= outer.right - FocusWidth;
}

}  // namespace

void SetThemeStateFails(bool fails) { themeStateFails = fails; }
void SetFocusRectFails(bool fails) { focusRectFails = fails; }

}  // namespace toolbox

OSStatus GetThemeDrawingState(ThemeDrawingState* state) {
  *state = nullptr;
  if (toolbox::themeStateFails) return themeStateFailedErr;
  const OpaqueGrafPort& port = toolbox::ThePort();
  *state = new OpaqueThemeDrawingState{port.fore, port.back, port.penSize, port.penMode};
  return noErr;
}

// Both early returns leave the state undeleted, even with disposeNow set, so the caller still owns
// it then.
OSStatus SetThemeDrawingState(ThemeDrawingState state, Boolean disposeNow) {
  if (state == nullptr) return paramErr;
  if (toolbox::themeStateFails) return themeStateFailedErr;
  OpaqueGrafPort& port = toolbox::ThePort();
  port.fore = state->fore;
  port.back = state->back;
  port.penSize = state->penSize;
  port.penMode = state->penMode;
  if (disposeNow) delete state;
  return noErr;
}

OSStatus DisposeThemeDrawingState(ThemeDrawingState state) {
  delete state;
  return noErr;
}

OSStatus NormalizeThemeDrawingState() {
  if (toolbox::themeStateFails) return themeStateFailedErr;
  ForeColor(blackColor);
  BackColor(whiteColor);
  PenNormal();
  return noErr;
}

// An unknown brush returns paramErr and leaves the caller's colour untouched.
OSStatus GetThemeBrushAsColor(ThemeBrush brush, int16_t, Boolean, RGBColor* colour) {
  switch (brush) {
    case kThemeBrushDialogBackgroundActive:
    case kThemeBrushDialogBackgroundInactive:
      *colour = RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
      return noErr;
    case kThemeBrushFocusHighlight:
      *colour = toolbox::FocusBlue;
      return noErr;
    default:
      return paramErr;
  }
}

OSStatus SetThemeTextColor(ThemeTextColor colour, int16_t, Boolean) {
  if (colour == kThemeTextColorDialogActive) {
    RGBColor black{0x1E1E, 0x1E1E, 0x1E1E};
    RGBForeColor(&black);
    return noErr;
  }
  if (colour == kThemeTextColorDialogInactive) {
    RGBColor grey{0x8C8C, 0x8C8C, 0x8C8C};
    RGBForeColor(&grey);
    return noErr;
  }
  return paramErr;
}

OSStatus DrawThemeFocusRect(const Rect* rect, Boolean hasFocus) {
  if (toolbox::focusRectFails) return themeStateFailedErr;
  OpaqueGrafPort& port = toolbox::ThePort();
  if (port.frame == nullptr) return paramErr;
  toolbox::Framebuffer& frame = *port.frame;
  // The ring lies outside the caller's rectangle: a span of 10 to 30 becomes 8 to 32, with the
  // ring on 8, 9, 30 and 31.
  Rect outer = *rect;
  InsetRect(&outer, -toolbox::FocusWidth, -toolbox::FocusWidth);
  // Hiding finds the saved pixels by this key, so it needs the same rectangle and framebuffer as
  // the show.
  auto key = std::make_pair(static_cast<const toolbox::Framebuffer*>(&frame), toolbox::RectKey(outer));
  auto& rings = toolbox::SavedRings();
  auto saved = rings.find(key);
  Rect area = toolbox::DrawableArea(port);
  const uint32_t blue = toolbox::PixelFromColour(toolbox::FocusBlue);
  // A ring pixel that no longer shows the ring's blue was drawn over since the
  // latest show: that drawing is what lies under the ring now.
  if (!hasFocus) {
    if (saved == rings.end()) return noErr;
    size_t index = 0;
    // The index advances for skipped pixels too, which keeps it in step with the row-by-row order
    // used when saving.
    for (int32_t v = outer.top; v < outer.bottom; ++v)
      for (int32_t h = outer.left; h < outer.right; ++h, ++index)
        if (frame.Contains(h, v) && toolbox::InRing(outer, h, v) && v >= area.top && v < area.bottom &&
            h >= area.left && h < area.right && frame.At(h, v) == blue)
          frame.At(h, v) = saved->second.pixels[index];
    rings.erase(saved);
    toolbox::NoteWindowDrawn(port);
    return noErr;
  }
  if (saved == rings.end()) saved = rings.emplace(key, toolbox::SavedRing{outer, {}}).first;
  std::vector<uint32_t>& under = saved->second.pixels;
  // An empty vector marks the first show, which saves every pixel as it stands. A repeated show
  // replaces just those that are no longer blue, otherwise the ring would be saved as its own
  // background.
  bool first = under.empty();
  size_t index = 0;
  for (int32_t v = outer.top; v < outer.bottom; ++v)
    for (int32_t h = outer.left; h < outer.right; ++h, ++index) {
      // Pixels outside the frame still take a slot, holding 0, so that later indexes stay aligned.
      uint32_t now = frame.Contains(h, v) ? frame.At(h, v) : 0;
      if (first)
        under.push_back(now);
      else if (now != blue)
        under[index] = now;
    }
  // Painting comes after saving and is limited to the drawable area. There is no Contains test
  // here, so that area has to lie within the frame.
  for (int32_t v = std::max<int32_t>(outer.top, area.top); v < std::min<int32_t>(outer.bottom, area.bottom); ++v)
    for (int32_t h = std::max<int32_t>(outer.left, area.left); h < std::min<int32_t>(outer.right, area.right); ++h)
      if (toolbox::InRing(outer, h, v)) frame.At(h, v) = blue;
  toolbox::NoteWindowDrawn(port);
  return noErr;
}
