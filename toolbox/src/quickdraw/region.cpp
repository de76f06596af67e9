// Region arithmetic on disjoint rectangles: adding first removes what is
// already there, subtracting splits each part into at most four pieces.
#include "toolbox/src/quickdraw/region.h"

#include <algorithm>

#include "toolbox/quickdraw.h"

namespace toolbox {
namespace {

// The pieces of `part` outside `cut`: bands above and below, then left and right.
void AppendOutside(const Rect& part, const Rect& cut, std::vector<Rect>& out) {
  Rect overlap;
  if (!SectRect(&part, &cut, &overlap)) {
    out.push_back(part);
    return;
  }
  if (part.top < overlap.top) out.push_back(Rect{part.top, part.left, overlap.top, part.right});
  if (overlap.bottom < part.bottom) out.push_back(Rect{overlap.bottom, part.left, part.bottom, part.right});
  if (part.left < overlap.left) out.push_back(Rect{overlap.top, part.left, overlap.bottom, overlap.left});
  if (overlap.right < part.right) out.push_back(Rect{overlap.top, overlap.right, overlap.bottom, part.right});
}

}  // namespace

void Region::Add(const Rect& rect) {
  if (EmptyRect(&rect)) return;
  Subtract(rect);
  parts.push_back(rect);
}

void Region::Subtract(const Rect& rect) {
  if (EmptyRect(&rect) || parts.empty()) return;
  std::vector<Rect> kept;
  kept.reserve(parts.size() + 4);
  for (const Rect& part : parts) AppendOutside(part, rect, kept);
  parts.swap(kept);
}

bool Region::Meets(const Rect& rect) const {
  Rect overlap;
  return std::any_of(parts.begin(), parts.end(), [&](const Rect& part) { return SectRect(&part, &rect, &overlap); });
}

bool Region::Contains(int32_t h, int32_t v) const {
  return std::any_of(parts.begin(), parts.end(), [&](const Rect& part) {
    return v >= part.top && v < part.bottom && h >= part.left && h < part.right;
  });
}

Rect Region::Bounds() const {
  if (parts.empty()) return Rect{0, 0, 0, 0};
  Rect bounds = parts.front();
  for (const Rect& part : parts)
    bounds = Rect{std::min(bounds.top, part.top), std::min(bounds.left, part.left),
                  std::max(bounds.bottom, part.bottom), std::max(bounds.right, part.right)};
  return bounds;
}

}  // namespace toolbox
