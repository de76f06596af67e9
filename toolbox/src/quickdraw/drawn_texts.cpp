// The record of the texts drawn into each window, kept so that scripts can
// check what a user item shows: a text lives until an opaque fill covers it.
#include <algorithm>

#include "toolbox/event_script.h"
#include "toolbox/quickdraw.h"
#include "toolbox/src/quickdraw/quickdraw_port.h"

namespace toolbox {
namespace {

// Texts drawn over and over without an erase are dropped oldest first past this.
constexpr size_t MaxKeptTexts = 4096;

Point Middle(const Rect& box) {
  return Point{int16_t((box.top + box.bottom) / 2), int16_t((box.left + box.right) / 2)};
}

bool Reaches(const OpaqueGrafPort& port, Point point) {
  Rect area = DrawableArea(port);
  return PtInRect(point, &area) && InUpdateClip(port, point.h, point.v);
}

}  // namespace

void NoteTextDrawn(OpaqueGrafPort& port, const Rect& box, Point end, const uint8_t* text, int32_t count) {
  if (port.window == nullptr || count <= 0 || !Reaches(port, Middle(box))) return;
  auto& texts = port.window->drawnTexts;
  std::string added(reinterpret_cast<const char*>(text), size_t(count));
  // A text drawn on from where the last one stopped continues it.
  if (!texts.empty() && texts.back().end.v == end.v && texts.back().end.h == box.left) {
    DrawnText& last = texts.back();
    last.text += added;
    last.box.right = box.right;
    last.box.top = std::min(last.box.top, box.top);
    last.box.bottom = std::max(last.box.bottom, box.bottom);
    last.end = end;
    return;
  }
  if (texts.size() >= MaxKeptTexts) texts.erase(texts.begin());
  texts.push_back(DrawnText{box, end, std::move(added)});
}

void ForgetCoveredTexts(OpaqueGrafPort& port, const Rect& rect) {
  if (port.window == nullptr) return;
  auto& texts = port.window->drawnTexts;
  texts.erase(std::remove_if(texts.begin(), texts.end(),
                             [&](const DrawnText& drawn) {
                               Point middle = Middle(drawn.box);
                               return PtInRect(middle, &rect) && Reaches(port, middle);
                             }),
              texts.end());
}

std::string DrawnTextIn(WindowRef window, const Rect& rect) {
  std::string joined;
  if (window == nullptr) return joined;
  for (const DrawnText& drawn : window->drawnTexts) {
    if (!PtInRect(Middle(drawn.box), &rect)) continue;
    if (!joined.empty()) joined += ' ';
    joined += drawn.text;
  }
  return joined;
}

}  // namespace toolbox
