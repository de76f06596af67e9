// Pen, lines, rectangles and single pixels of the toolbox's QuickDraw. A shape is
// first gathered as a coverage mask, so an inverting pen touches each pixel once.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "toolbox/quickdraw.h"
#include "toolbox/src/quickdraw/quickdraw_port.h"

namespace toolbox {

// Carries out pen, rectangle and pixel calls on the current port's framebuffer. Plain rectangles
// go straight to FillRect, while lines and frames, whose pen rectangles overlap, are collected in
// a Mask and applied once. Both ways clip to DrawableArea and, during an update, to the update
// region, then report the change with NoteWindowDrawn. Erasing and copying paints also drop the
// records of the texts they cover.
Fill FillForMode(int16_t mode) { return (mode & 3) == 2 ? Fill::Invert : Fill::Copy; }

uint32_t PenPixel(const OpaqueGrafPort& port) {
  // Only the low two bits count: mode 11 gives 3 and takes the back colour, patCopy (8) gives 0
  // and takes the fore colour.
  return PixelFromColour((port.penMode & 3) == 3 ? port.back : port.fore);
}

namespace {

void FillWithin(OpaqueGrafPort& port, const Rect& rect, const Rect& area, uint32_t pixel, Fill fill) {
  int32_t top = std::max(rect.top, area.top), bottom = std::min(rect.bottom, area.bottom);
  int32_t left = std::max(rect.left, area.left), right = std::min(rect.right, area.right);
  for (int32_t v = top; v < bottom; ++v) {
    uint32_t* row = &port.frame->At(left, v);
    // The XOR flips the three colour bytes and leaves the top one alone, so inverting twice
    // restores the pixel.
    for (int32_t h = left; h < right; ++h, ++row) *row = fill == Fill::Invert ? (*row ^ 0x00FFFFFF) : pixel;
  }
}

}  // namespace

void FillRect(OpaqueGrafPort& port, const Rect& rect, uint32_t pixel, Fill fill) {
  Rect area = DrawableArea(port);
  if (EmptyRect(&area)) return;
  if (!port.updating) {
    FillWithin(port, rect, area, pixel, fill);
  } else {
    // The update area's parts are disjoint, so an inverting fill touches each pixel once.
    for (const Rect& part : port.updateClip.Parts()) {
      Rect within;
      // Each part is cut to the drawable area first, since the update region can reach beyond the
      // clip rectangle.
      if (SectRect(&part, &area, &within)) FillWithin(port, rect, within, pixel, fill);
    }
  }
  NoteWindowDrawn(port);
}

// Does not report the change itself, so whoever blends a run of pixels must call NoteWindowDrawn
// afterwards.
void BlendPixel(OpaqueGrafPort& port, int32_t h, int32_t v, uint32_t colour, uint8_t coverage) {
  Rect area = DrawableArea(port);
  if (coverage == 0 || v < area.top || v >= area.bottom || h < area.left || h >= area.right) return;
  if (!InUpdateClip(port, h, v)) return;
  uint32_t& target = port.frame->At(h, v);
  uint32_t result = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    uint32_t under = (target >> shift) & 0xFF, over = (colour >> shift) & 0xFF;
    // Adding 127 rounds to the nearest value: 100 over 200 at coverage 64 gives (6400 + 38200 +
    // 127) / 255 = 175, where plain division would give 174. Coverage 255 yields exactly the new
    // colour.
    uint32_t mixed = (over * coverage + under * (255 - coverage) + 127) / 255;
    result |= mixed << shift;
  }
  target = result;
}

namespace {

// Coverage of a shape within a bounding rectangle, applied to the port in one pass.
class Mask {
 public:
  // The size of cells is computed from width, so width must stay declared before it. Inverted
  // bounds count as zero cells.
  explicit Mask(const Rect& bounds)
      : bounds(bounds),
        width(std::max(0, bounds.right - bounds.left)),
        cells(size_t(width) * size_t(std::max(0, bounds.bottom - bounds.top)), 0) {}

  // Cuts the rectangle to the bounds, so callers may pass ones that stick out; marking a cell
  // twice changes nothing.
  void AddRect(int32_t top, int32_t left, int32_t bottom, int32_t right) {
    top = std::max<int32_t>(top, bounds.top), bottom = std::min<int32_t>(bottom, bounds.bottom);
    left = std::max<int32_t>(left, bounds.left), right = std::min<int32_t>(right, bounds.right);
    for (int32_t v = top; v < bottom; ++v)
      for (int32_t h = left; h < right; ++h)
        cells[size_t(v - bounds.top) * size_t(width) + size_t(h - bounds.left)] = 1;
  }

  void Apply(OpaqueGrafPort& port, uint32_t pixel, Fill fill) const {
    Rect area = DrawableArea(port);
    for (int32_t v = std::max(bounds.top, area.top); v < std::min(bounds.bottom, area.bottom); ++v)
      for (int32_t h = std::max(bounds.left, area.left); h < std::min(bounds.right, area.right); ++h) {
        // Cells are stored row by row from the bounds' top left: with top 10, left 20 and width 5,
        // the pixel v 12, h 23 is cell 2 * 5 + 3 = 13.
        if (!cells[size_t(v - bounds.top) * size_t(width) + size_t(h - bounds.left)]) continue;
        if (!InUpdateClip(port, h, v)) continue;
        uint32_t& target = port.frame->At(h, v);
        target = fill == Fill::Invert ? (target ^ 0x00FFFFFF) : pixel;
      }
    NoteWindowDrawn(port);
  }

 private:
  Rect bounds;
  int32_t width;
  std::vector<uint8_t> cells;
};

// Keeps sums that no longer fit a Rect from wrapping round to negative: 32760 + 20 becomes 32767.
int16_t Clamp16(int32_t value) { return int16_t(std::clamp(value, -32768, 32767)); }

// The pen's rectangle at every point of the path from one point to the other, ends included.
void DrawPenLine(OpaqueGrafPort& port, Point from, Point to) {
  int32_t penWidth = port.penSize.h, penHeight = port.penSize.v;
  if (penWidth <= 0 || penHeight <= 0) return;
  Rect area = DrawableArea(port);
  // The pen hangs below and to the right of each path point, so its size is added only at the
  // bottom and right. Cutting to the visible area keeps the mask small for lines that run far
  // outside.
  Rect bounds{Clamp16(std::max<int32_t>(std::min(from.v, to.v), area.top)),
              Clamp16(std::max<int32_t>(std::min(from.h, to.h), area.left)),
              Clamp16(std::min<int32_t>(std::max(from.v, to.v) + penHeight, area.bottom)),
              Clamp16(std::min<int32_t>(std::max(from.h, to.h) + penWidth, area.right))};
  if (bounds.top >= bounds.bottom || bounds.left >= bounds.right) return;
  Mask mask(bounds);
  int32_t h = from.h, v = from.v;
  int32_t dh = std::abs(to.h - from.h), dv = -std::abs(to.v - from.v);
  int32_t stepH = from.h < to.h ? 1 : -1, stepV = from.v < to.v ? 1 : -1;
  // Bresenham's line method, with dv kept negative. From (0, 0) to h 3, v 1 the error starts at 3
  // - 1 = 2, and the path visits (0, 0), (1, 0), (2, 1), (3, 1) as h, v.
  int32_t error = dh + dv;
  for (;;) {
    mask.AddRect(v, h, v + penHeight, h + penWidth);
    // Tested after marking, so the end point is included and a line of no length still paints one
    // pen rectangle.
    if (h == to.h && v == to.v) break;
    int32_t doubled = 2 * error;
    if (doubled >= dv) error += dv, h += stepH;
    if (doubled <= dh) error += dh, v += stepV;
  }
  mask.Apply(port, toolbox::PenPixel(port), toolbox::FillForMode(port.penMode));
}

}  // namespace
}  // namespace toolbox

using toolbox::ThePort;

void MoveTo(int16_t h, int16_t v) { ThePort().pen = Point{v, h}; }

void Move(int16_t dh, int16_t dv) {
  Point& pen = ThePort().pen;
  pen = Point{int16_t(pen.v + dv), int16_t(pen.h + dh)};
}

void LineTo(int16_t h, int16_t v) {
  OpaqueGrafPort& port = ThePort();
  toolbox::DrawPenLine(port, port.pen, Point{v, h});
  // The pen moves even when nothing was painted, as with a zero pen size or a line wholly clipped
  // away.
  port.pen = Point{v, h};
}

void Line(int16_t dh, int16_t dv) {
  const Point pen = ThePort().pen;
  LineTo(int16_t(pen.h + dh), int16_t(pen.v + dv));
}

void GetPen(Point* point) { *point = ThePort().pen; }

void PenNormal() {
  OpaqueGrafPort& port = ThePort();
  port.penSize = Point{1, 1};
  port.penMode = patCopy;
}

// Point takes v first, hence height before width. A size of zero or less makes lines and frames
// draw nothing, but PaintRect does not look at it.
void PenSize(int16_t width, int16_t height) { ThePort().penSize = Point{height, width}; }

void PenMode(int16_t mode) { ThePort().penMode = mode; }

void SetRect(Rect* rect, int16_t left, int16_t top, int16_t right, int16_t bottom) {
  *rect = Rect{top, left, bottom, right};
}

void OffsetRect(Rect* rect, int16_t dh, int16_t dv) {
  *rect =
      Rect{int16_t(rect->top + dv), int16_t(rect->left + dh), int16_t(rect->bottom + dv), int16_t(rect->right + dh)};
}

void InsetRect(Rect* rect, int16_t dh, int16_t dv) {
  *rect =
      Rect{int16_t(rect->top + dv), int16_t(rect->left + dh), int16_t(rect->bottom - dv), int16_t(rect->right - dh)};
  // A rectangle inset to nothing becomes all zeros: 20 wide with dh 10 has its left meet its
  // right. Negative insets enlarge it.
  if (rect->top >= rect->bottom || rect->left >= rect->right) *rect = Rect{0, 0, 0, 0};
}

Boolean EmptyRect(const Rect* rect) { return rect->top >= rect->bottom || rect->left >= rect->right; }

Boolean SectRect(const Rect* a, const Rect* b, Rect* result) {
  // Worked out in a local first, so result may be the same object as a or b; DrawableArea relies
  // on that. Rectangles that merely touch give an empty result.
  Rect both{std::max(a->top, b->top), std::max(a->left, b->left), std::min(a->bottom, b->bottom),
            std::min(a->right, b->right)};
  if (EmptyRect(&both)) both = Rect{0, 0, 0, 0};
  *result = both;
  return !EmptyRect(result);
}

// The bottom and right edges lie outside, so a point on the border of two adjoining rectangles
// belongs to just one.
Boolean PtInRect(Point point, const Rect* rect) {
  return point.v >= rect->top && point.v < rect->bottom && point.h >= rect->left && point.h < rect->right;
}

void EraseRect(const Rect* rect) {
  OpaqueGrafPort& port = ThePort();
  toolbox::ForgetCoveredTexts(port, *rect);
  toolbox::FillRect(port, *rect, toolbox::PixelFromColour(port.back), toolbox::Fill::Copy);
}

void PaintRect(const Rect* rect) {
  OpaqueGrafPort& port = ThePort();
  // An inverting paint leaves texts readable, so their records are kept.
  if (toolbox::FillForMode(port.penMode) == toolbox::Fill::Copy) toolbox::ForgetCoveredTexts(port, *rect);
  toolbox::FillRect(port, *rect, toolbox::PenPixel(port), toolbox::FillForMode(port.penMode));
}

// Fill::Invert ignores the pixel argument, so the 0 has no effect.
void InvertRect(const Rect* rect) { toolbox::FillRect(ThePort(), *rect, 0, toolbox::Fill::Invert); }

void FrameRect(const Rect* rect) {
  OpaqueGrafPort& port = ThePort();
  if (EmptyRect(rect)) return;
  int32_t penWidth = port.penSize.h, penHeight = port.penSize.v;
  if (penWidth <= 0 || penHeight <= 0) return;
  // The four strips overlap at the corners, and the mask keeps an inverting pen from flipping
  // those back. A pen thicker than the rectangle is cut to it and fills it whole.
  toolbox::Mask mask(*rect);
  mask.AddRect(rect->top, rect->left, rect->top + penHeight, rect->right);
  mask.AddRect(rect->bottom - penHeight, rect->left, rect->bottom, rect->right);
  mask.AddRect(rect->top, rect->left, rect->bottom, rect->left + penWidth);
  mask.AddRect(rect->top, rect->right - penWidth, rect->bottom, rect->right);
  mask.Apply(port, toolbox::PenPixel(port), toolbox::FillForMode(port.penMode));
}

void SetCPixel(int16_t h, int16_t v, const RGBColor* colour) {
  OpaqueGrafPort& port = ThePort();
  // Going through FillRect gives a single pixel the same clipping and change report as any other
  // fill.
  toolbox::FillRect(port, Rect{v, h, int16_t(v + 1), int16_t(h + 1)}, toolbox::PixelFromColour(*colour),
                    toolbox::Fill::Copy);
}

void GetCPixel(int16_t h, int16_t v, RGBColor* colour) {
  const OpaqueGrafPort& port = ThePort();
  // Reads regardless of the clip; a point outside the framebuffer comes back as black.
  uint32_t pixel = port.frame != nullptr && port.frame->Contains(h, v) ? port.frame->At(h, v) : 0;
  *colour = toolbox::ColourFromPixel(pixel);
}
