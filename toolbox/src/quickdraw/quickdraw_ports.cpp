// Ports, the current port, coordinates and colours of the toolbox's QuickDraw.
#include <algorithm>

#include "toolbox/presenter.h"
#include "toolbox/quickdraw.h"
#include "toolbox/src/quickdraw/quickdraw_port.h"

namespace toolbox {
namespace {

// Decides which port the drawing calls act on, how much of it is visible, and how 16-bit colour
// channels map to packed pixels. The calls that take no port go through ThePort, which falls back
// to a scratch port, so setting the clip or colours works even before SetPort. DrawableArea
// supplies the limits for drawing, and NoteWindowDrawn passes changes in window ports on to the
// session.
OpaqueGrafPort& ScratchPort() {
  static OpaqueGrafPort scratch = [] {
    OpaqueGrafPort port;
    port.ownFrame = std::make_unique<Framebuffer>(1, 1);
    port.frame = port.ownFrame.get();
    port.portRect = Rect{0, 0, 1, 1};
    return port;
  }();
  return scratch;
}

}  // namespace

GrafPtr currentPort = nullptr;

OpaqueGrafPort& ThePort() { return currentPort != nullptr ? *currentPort : ScratchPort(); }

uint32_t PixelFromColour(const RGBColor& colour) {
  // Keeps the high byte of each channel: red 0xDD6B, green 0x08C2, blue 0x06A2 become 0x00DD0806.
  return (uint32_t(colour.red >> 8) << 16) | (uint32_t(colour.green >> 8) << 8) | uint32_t(colour.blue >> 8);
}

RGBColor ColourFromPixel(uint32_t pixel) {
  // Repeats the byte, so 0xFF widens to the full 0xFFFF and 0xDD to 0xDDDD. Going back to a pixel
  // is exact, but a channel's original low byte is lost.
  auto widen = [](uint32_t byte) { return uint16_t(byte * 0x101); };
  return RGBColor{widen((pixel >> 16) & 0xFF), widen((pixel >> 8) & 0xFF), widen(pixel & 0xFF)};
}

// Where the limits do not meet, the result may have its top below its bottom or its left past its
// right, so callers must treat any such rectangle as empty.
Rect DrawableArea(const OpaqueGrafPort& port) {
  Rect area = port.portRect;
  area.top = std::max(area.top, port.clip.top);
  area.left = std::max(area.left, port.clip.left);
  area.bottom = std::min(area.bottom, port.clip.bottom);
  area.right = std::min(area.right, port.clip.right);
  if (port.frame != nullptr) {
    area.top = std::max<int16_t>(area.top, 0);
    area.left = std::max<int16_t>(area.left, 0);
    area.bottom = std::min<int32_t>(area.bottom, port.frame->height);
    area.right = std::min<int32_t>(area.right, port.frame->width);
  }
  if (port.updating) {
    // Only the region's bounding box is applied; pixels inside the box but outside the region
    // still have to be tested with InUpdateClip.
    Rect bounds = port.updateClip.Bounds();
    SectRect(&area, &bounds, &area);
  }
  return area;
}

void NoteWindowDrawn(const OpaqueGrafPort& port) {
  // Offscreen ports have no window, so drawing into them does not cause a showing.
  if (port.window != nullptr) NoteDrawing();
}

// The caller owns the port and gives it back through DisposeOffscreenPort; its framebuffer goes
// with it.
GrafPtr NewOffscreenPort(int16_t width, int16_t height) {
  auto* port = new OpaqueGrafPort;
  port->ownFrame = std::make_unique<Framebuffer>(width, height);
  port->frame = port->ownFrame.get();
  port->portRect = Rect{0, 0, height, width};
  return port;
}

void DisposeOffscreenPort(GrafPtr port) {
  // Without this, ThePort would return the deleted port; now it falls back to the scratch port.
  if (port == currentPort) currentPort = nullptr;
  delete port;
}

Framebuffer* GetPortFramebuffer(GrafPtr port) { return port != nullptr ? port->frame : nullptr; }

}  // namespace toolbox

using toolbox::ThePort;

void GetPort(GrafPtr* port) {
  // Gives null while no port is set, and SetPort takes null back, so saving and restoring works in
  // that state too.
  if (port != nullptr) *port = toolbox::currentPort;
}

void SetPort(GrafPtr port) { toolbox::currentPort = port; }

void SetPortWindowPort(WindowRef window) { SetPort(GetWindowPort(window)); }

CGrafPtr GetWindowPort(WindowRef window) { return window != nullptr ? &window->port : nullptr; }

WindowRef GetWindowFromPort(CGrafPtr port) { return port != nullptr ? port->window : nullptr; }

Rect* GetPortBounds(CGrafPtr port, Rect* bounds) {
  if (port != nullptr && bounds != nullptr) *bounds = port->portRect;
  return bounds;
}

Boolean IsPortColor(CGrafPtr port) { return port != nullptr; }

// The handle is the port's own address recast, not a real pixmap; GetPixDepth merely tests it for
// null.
PixMapHandle GetPortPixMap(CGrafPtr port) { return reinterpret_cast<PixMapHandle>(port); }

int16_t GetPixDepth(PixMapHandle pixMap) { return pixMap != nullptr ? 32 : 0; }

namespace {

// Conversions depend on the current port, so SetPort must come first. With a window whose top is
// 100 and left is 40, the global point v 130, h 50 becomes local v 30, h 10; without a window both
// systems coincide.
Point WindowOrigin() {
  const OpaqueGrafPort& port = ThePort();
  if (port.window == nullptr) return Point{0, 0};
  return Point{port.window->globalBounds.top, port.window->globalBounds.left};
}

}  // namespace

void GlobalToLocal(Point* point) {
  Point origin = WindowOrigin();
  point->v = int16_t(point->v - origin.v);
  point->h = int16_t(point->h - origin.h);
}

void LocalToGlobal(Point* point) {
  Point origin = WindowOrigin();
  point->v = int16_t(point->v + origin.v);
  point->h = int16_t(point->h + origin.h);
}

// Stored as given, even if larger than the port; DrawableArea intersects it each time it is asked.
void ClipRect(const Rect* rect) { ThePort().clip = *rect; }

void GetClip(Rect* clip) { *clip = ThePort().clip; }

void RGBForeColor(const RGBColor* colour) { ThePort().fore = *colour; }

void RGBBackColor(const RGBColor* colour) { ThePort().back = *colour; }

void GetForeColor(RGBColor* colour) { *colour = ThePort().fore; }

void GetBackColor(RGBColor* colour) { *colour = ThePort().back; }

namespace {

RGBColor ClassicColour(int32_t colour) {
  switch (colour) {
    case whiteColor:
      return RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
    case redColor:
      return RGBColor{0xDD6B, 0x08C2, 0x06A2};
    case greenColor:
      return RGBColor{0x0000, 0x8000, 0x11B0};
    case blueColor:
      return RGBColor{0x0000, 0x0000, 0xD400};
    case cyanColor:
      return RGBColor{0x0241, 0xAB54, 0xEAFF};
    case magentaColor:
      return RGBColor{0xF2D7, 0x0856, 0x84EC};
    case yellowColor:
      return RGBColor{0xFC00, 0xF37D, 0x052F};
    default:
      return RGBColor{0, 0, 0};  // blackColor and anything unknown
  }
}

}  // namespace

void ForeColor(int32_t colour) { ThePort().fore = ClassicColour(colour); }

void BackColor(int32_t colour) { ThePort().back = ClassicColour(colour); }
