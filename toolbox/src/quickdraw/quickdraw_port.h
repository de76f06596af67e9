// The records behind GrafPtr and WindowRef, shared by the drawing, text,
// window and dialog modules of the toolbox.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "toolbox/framebuffer.h"
#include "toolbox/types.h"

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
};

struct OpaqueWindow {
  OpaqueGrafPort port;
  toolbox::Framebuffer frame;
  Rect globalBounds{0, 0, 0, 0};
  bool visible = false;
  bool hilited = false;
  int32_t refCon = 0;
  std::string title;  // Mac Roman
  Rect updateArea{0, 0, 0, 0};
  DialogRef dialog = nullptr;
};

namespace toolbox {

// The current port; never null (a one-pixel scratch port stands in before any SetPort).
OpaqueGrafPort& ThePort();

// Local point of the port to framebuffer pixel: local (0,0) is pixel (0,0).
// The visible area of a port: its clip rectangle, its port rectangle and its framebuffer.
Rect DrawableArea(const OpaqueGrafPort& port);

// Fills the part of rect inside the drawable area: copy writes `pixel`, invert flips every pixel.
enum class Fill { Copy, Invert };
void FillRect(OpaqueGrafPort& port, const Rect& rect, uint32_t pixel, Fill fill);

// The pixel a pen of this mode paints with; Invert for the XOR modes.
Fill FillForMode(int16_t mode);
uint32_t PenPixel(const OpaqueGrafPort& port);  // fore colour, back colour for the Bic modes

// Blends `colour` onto one pixel with coverage 0..255, clipped.
void BlendPixel(OpaqueGrafPort& port, int32_t h, int32_t v, uint32_t colour, uint8_t coverage);

// Called after pixels of a window changed, so the presenter shows them.
void NoteWindowDrawn(const OpaqueGrafPort& port);

}  // namespace toolbox
