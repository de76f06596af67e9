// Drawing with the platform's model: graphics ports with a current port, local
// coordinates, a pen (position, size, mode), a clip rectangle and colours.
#pragma once

#include "toolbox/types.h"

struct OpaquePixMap;
using PixMapHandle = OpaquePixMap*;

// Transfer modes. Every XOR mode inverts the pixels it touches, so drawing twice restores them.
enum : int16_t {
  srcCopy = 0,
  srcOr = 1,
  srcXor = 2,
  srcBic = 3,
  patCopy = 8,
  patOr = 9,
  patXor = 10,
  patBic = 11,
};

// The classic eight colours of ForeColor and BackColor.
enum : int32_t {
  blackColor = 33,
  whiteColor = 30,
  redColor = 205,
  greenColor = 341,
  blueColor = 409,
  cyanColor = 273,
  magentaColor = 137,
  yellowColor = 69,
};

// Ports. The current port receives all drawing; a window's port draws into its framebuffer.
void GetPort(GrafPtr* port);
void SetPort(GrafPtr port);
void SetPortWindowPort(WindowRef window);
CGrafPtr GetWindowPort(WindowRef window);
WindowRef GetWindowFromPort(CGrafPtr port);
Rect* GetPortBounds(CGrafPtr port, Rect* bounds);
Boolean IsPortColor(CGrafPtr port);
PixMapHandle GetPortPixMap(CGrafPtr port);
int16_t GetPixDepth(PixMapHandle pixMap);  // 32

// Coordinates of the current port: local (0,0 at the window's top-left) and global (the screen).
void GlobalToLocal(Point* point);
void LocalToGlobal(Point* point);

// The pen hangs below and to the right of the path it follows.
void MoveTo(int16_t h, int16_t v);
void Move(int16_t dh, int16_t dv);
void LineTo(int16_t h, int16_t v);  // draws the end point too
void Line(int16_t dh, int16_t dv);
void GetPen(Point* point);
void PenNormal();  // 1x1 pen, patCopy
void PenSize(int16_t width, int16_t height);
void PenMode(int16_t mode);  // 2 (srcXor) and 10 (patXor) invert

// Rectangles include their top and left edges and exclude their bottom and right edges.
void SetRect(Rect* rect, int16_t left, int16_t top, int16_t right, int16_t bottom);
void OffsetRect(Rect* rect, int16_t dh, int16_t dv);
void InsetRect(Rect* rect, int16_t dh, int16_t dv);
Boolean SectRect(const Rect* a, const Rect* b, Rect* result);
Boolean EmptyRect(const Rect* rect);
Boolean PtInRect(Point point, const Rect* rect);
void EraseRect(const Rect* rect);   // fills with the back colour
void FrameRect(const Rect* rect);   // the pen's outline inside the rectangle, in the pen mode
void PaintRect(const Rect* rect);   // fills with the fore colour in the pen mode
void InvertRect(const Rect* rect);  // inverts every pixel

// Clipping to one rectangle of the current port (local coordinates).
void ClipRect(const Rect* rect);
void GetClip(Rect* clip);

// Colours of the current port.
void RGBForeColor(const RGBColor* colour);
void RGBBackColor(const RGBColor* colour);
void GetForeColor(RGBColor* colour);
void GetBackColor(RGBColor* colour);
void ForeColor(int32_t colour);  // one of the classic colour constants
void BackColor(int32_t colour);
void SetCPixel(int16_t h, int16_t v, const RGBColor* colour);  // clipped
void GetCPixel(int16_t h, int16_t v, RGBColor* colour);

namespace toolbox {

// A free-standing port drawing into its own framebuffer (tests draw on tiny ones).
GrafPtr NewOffscreenPort(int16_t width, int16_t height);
void DisposeOffscreenPort(GrafPtr port);

struct Framebuffer;
Framebuffer* GetPortFramebuffer(GrafPtr port);

// Colour helpers between RGBColor and framebuffer pixels.
uint32_t PixelFromColour(const RGBColor& colour);
RGBColor ColourFromPixel(uint32_t pixel);

}  // namespace toolbox
