// A small RGB raster for the recording's plot: pixels, lines, filled rectangles
// and text, and its output as a PNG file.
#include "recording/plot_canvas.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace lumet {

// Sizes are widened to size_t before multiplying, so the byte count is not computed in int.
PlotCanvas::PlotCanvas(int width, int height, PlotColour background)
    : width_(width), height_(height), pixels_(size_t(width) * size_t(height) * 3) {
  // FillRect clips against width_ and height_, so both must be set before this call.
  FillRect(0, 0, width, height, background);
}

// Unlike the setters this does not clip: x and y must lie inside the canvas. Rows are packed
// without padding, so in a canvas 10 wide pixel (2, 1) starts at byte (10 + 2) * 3 = 36.
PlotColour PlotCanvas::Pixel(int x, int y) const {
  const uint8_t* p = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 3];
  return {p[0], p[1], p[2]};
}

void PlotCanvas::SetPixel(int x, int y, PlotColour colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 3];
  p[0] = colour.red;
  p[1] = colour.green;
  p[2] = colour.blue;
}

void PlotCanvas::BlendPixel(int x, int y, PlotColour colour, uint8_t coverage) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 3];
  auto mix = [coverage](uint8_t under, uint8_t over) {
    // Adding 127 rounds the division to the nearest value. Coverage 0 keeps the old value and 255
    // gives the new one exactly; 128 of 255 over 0 gives 128.
    return uint8_t((under * (255 - coverage) + over * coverage + 127) / 255);
  };
  p[0] = mix(p[0], colour.red);
  p[1] = mix(p[1], colour.green);
  p[2] = mix(p[2], colour.blue);
}

void PlotCanvas::FillRect(int left, int top, int right, int bottom, PlotColour colour) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, width_);
  bottom = std::min(bottom, height_);
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) SetPixel(x, y, colour);
  }
}

// Bresenham's algorithm: dy is kept negative, so one error term decides both steps and every slope
// works. Both ends are drawn; (0, 0) to (2, 1) sets (0, 0), (1, 1) and (2, 1).
void PlotCanvas::Line(int x0, int y0, int x1, int y1, PlotColour colour) {
  const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int error = dx + dy;
  while (true) {
    SetPixel(x0, y0, colour);
    if (x0 == x1 && y0 == y1) break;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x0 += sx;
    }
    if (twice <= dx) {
      error += dx;
      y0 += sy;
    }
  }
}

// The ends may come in either order. The right end is set only at an even distance: 3 to 8 sets 3,
// 5 and 7.
void PlotCanvas::DottedLine(int x0, int x1, int y, PlotColour colour) {
  for (int x = std::min(x0, x1); x <= std::max(x0, x1); x += 2) SetPixel(x, y, colour);
}

bool PlotCanvas::WritePng(const std::string& path) const {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  bool written = false;
  // libpng reports an error by jumping back here with a nonzero value, which skips the block. As
  // written is set after the last call in it, it is then still false.
  if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width_), png_uint_32(height_), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height_; ++y) {
      png_write_row(png, &pixels_[size_t(y) * size_t(width_) * 3]);
    }
    png_write_end(png, nullptr);
    written = true;
  }
  png_destroy_write_struct(&png, &info);
  // The file is closed whatever happened before, and a failed close counts as failure because
  // buffered bytes may be written only then.
  return std::fclose(file) == 0 && written;
}

}  // namespace lumet
