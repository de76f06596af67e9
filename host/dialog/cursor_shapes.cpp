// Host cursor shapes to platform cursors: the graph's pan and zoom, its menu
// button and the span popup arrow.
#include "host/dialog/cursor_shapes.h"

#include "host/graph/graph_control.h"

namespace lumet {

CursorKind CursorKindForShape(int16_t shape) {
  if (shape == PopupArrowCursorShape) return CursorKind::Hand;
  switch (GraphCursor(shape)) {
    case GraphCursor::Pan:
      return CursorKind::ResizeUpDown;
    case GraphCursor::Zoom:
      return CursorKind::Crosshair;
    case GraphCursor::MenuButton:
      return CursorKind::Hand;
    case GraphCursor::None:
      break;
  }
  return CursorKind::Arrow;
}

}  // namespace lumet
