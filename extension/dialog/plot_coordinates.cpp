// Pixel coordinates of the dialog's plots, pinned to what a port can hold.
#include "extension/dialog/plot_coordinates.h"

#include <cmath>

int16_t PinnedPixel(double coordinate) {
  constexpr double Limit = 32000.0;
  if (!(coordinate > -Limit)) return coordinate != coordinate ? int16_t(Limit) : int16_t(-Limit);
  if (coordinate > Limit) return int16_t(Limit);
  return int16_t(std::round(coordinate));
}
