// Regions as the window manager keeps them for updates: a set of pixels stored
// as disjoint rectangles, so that an area made of separate parts stays separate.
#pragma once

#include <vector>

#include "toolbox/types.h"

namespace toolbox {

class Region {
 public:
  bool Empty() const { return parts.empty(); }
  void Clear() { parts.clear(); }
  // Adds the rectangle's pixels (nothing for an empty rectangle).
  void Add(const Rect& rect);
  // Removes the rectangle's pixels.
  void Subtract(const Rect& rect);
  bool Meets(const Rect& rect) const;
  bool Contains(int32_t h, int32_t v) const;
  // The smallest rectangle holding every part; empty when the region is.
  Rect Bounds() const;
  // The disjoint rectangles, in no promised order.
  const std::vector<Rect>& Parts() const { return parts; }

 private:
  std::vector<Rect> parts;
};

}  // namespace toolbox
