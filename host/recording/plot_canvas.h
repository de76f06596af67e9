// A small RGB raster for the recording's plot: pixels, lines, filled rectangles
// and text, and its output as a PNG file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumet {

struct PlotColour {
  uint8_t red, green, blue;
};

class PlotCanvas {
 public:
  PlotCanvas(int width, int height, PlotColour background);

  int Width() const { return width_; }
  int Height() const { return height_; }
  PlotColour Pixel(int x, int y) const;

  // Everything outside the canvas is clipped.
  void SetPixel(int x, int y, PlotColour colour);
  void BlendPixel(int x, int y, PlotColour colour, uint8_t coverage);
  void FillRect(int left, int top, int right, int bottom, PlotColour colour);  // right, bottom excluded
  void Line(int x0, int y0, int x1, int y1, PlotColour colour);
  // Every other pixel of a horizontal line.
  void DottedLine(int x0, int x1, int y, PlotColour colour);

  // UTF-8 text with its baseline at y, starting at x (Align::Right: ending at x).
  enum class Align { Left, Right, Centre };
  void Text(const std::string& text, int x, int y, PlotColour colour, Align align = Align::Left);

  // Writes the canvas as an 8-bit RGB PNG; false on failure.
  bool WritePng(const std::string& path) const;

 private:
  int width_;
  int height_;
  std::vector<uint8_t> pixels_;  // RGB, row by row
};

}  // namespace lumet
