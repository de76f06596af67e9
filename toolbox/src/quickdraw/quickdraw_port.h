// The records behind GrafPtr and WindowRef, shared by the drawing, text,
// window and dialog modules of the toolbox.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "toolbox/framebuffer.h"
#include "toolbox/src/quickdraw/region.h"
#include "toolbox/types.h"
#include "toolbox/windows.h"

namespace toolbox {

// A text as it was drawn into a window: its box (left end to right end, ascent
// to descent), where the pen stopped, and the Mac Roman text.
struct DrawnText {
  Rect box;
  Point end;
  std::string text;
};

}  // namespace toolbox

struct OpaqueGrafPort {
  toolbox::Framebuffer* frame = nullptr;
  std::unique_ptr<toolbox::Framebuffer> ownFrame;  // offscreen ports
  WindowRef window = nullptr;
  Rect portRect{0, 0, 0, 0};
  Rect clip{-32767, -32767, 32767, 32767};
  Point pen{0, 0};
  Point penSize{1, 1};  // v = height, h = width
  int16_t penMode = 8;  // patCopy
  RGBColor fore{0, 0, 0};
  RGBColor back{0xFFFF, 0xFFFF, 0xFFFF};
  int16_t textFont = 0;
  int16_t textSize = 0;
  int16_t textFace = 0;
  // Between BeginUpdate and EndUpdate a window's drawing reaches only the area
  // that was invalid, whatever the clip rectangle says.
  bool updating = false;
  toolbox::Region updateClip;
};

struct OpaqueWindow {
  OpaqueGrafPort port;
  toolbox::Framebuffer frame;
  Rect globalBounds{0, 0, 0, 0};
  bool visible = false;
  bool hilited = false;
  int32_t refCon = 0;
  std::string title;             // Mac Roman
  toolbox::Region updateRegion;  // what the next update must draw
  DialogRef dialog = nullptr;
  std::vector<toolbox::DrawnText> drawnTexts;  // in drawing order, for scripts' checks
  int16_t procID = 0;
  HISize minimumSize{1, 1}, maximumSize{32767, 32767};
  bool contentReady = false;  // drawn whole since it was shown or resized
};

namespace toolbox {

// The current port; never null (a one-pixel scratch port stands in before any SetPort).
OpaqueGrafPort& ThePort();

// Local point of the port to framebuffer pixel: local (0,0) is pixel (0,0).
// The visible area of a port: its clip rectangle, its port rectangle and its framebuffer.
Rect DrawableArea(const OpaqueGrafPort& port);

// False for a pixel outside the update area while an update is drawn.
inline bool InUpdateClip(const OpaqueGrafPort& port, int32_t h, int32_t v) {
  return !port.updating || port.updateClip.Contains(h, v);
}

// Fills the part of rect inside the drawable area: copy writes `pixel`, invert flips every pixel.
enum class Fill { Copy, Invert };
void FillRect(OpaqueGrafPort& port, const Rect& rect, uint32_t pixel, Fill fill);

// The pixel a pen of this mode paints with; Invert for the XOR modes.
Fill FillForMode(int16_t mode);
uint32_t PenPixel(const OpaqueGrafPort& port);  // fore colour, back colour for the Bic modes

// Blends `colour` onto one pixel with coverage 0..255, clipped.
void BlendPixel(OpaqueGrafPort& port, int32_t h, int32_t v, uint32_t colour, uint8_t coverage);

// Notes a text drawn into a window port (nothing for other ports or a text clipped away).
void NoteTextDrawn(OpaqueGrafPort& port, const Rect& box, Point end, const uint8_t* text, int32_t count);
// Forgets the texts of a window port whose middle an opaque fill of rect covers.
void ForgetCoveredTexts(OpaqueGrafPort& port, const Rect& rect);

// Called after pixels of a window changed, so the presenter shows them.
void NoteWindowDrawn(const OpaqueGrafPort& port);

}  // namespace toolbox
