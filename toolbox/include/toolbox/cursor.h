// The mouse cursor, by kind: the platform's own cursors rather than cursor
// pictures. The window presenter shows them; the headless one keeps a record.
#pragma once

#include <cstdint>
#include <vector>

enum class CursorKind : int16_t {
  Arrow,
  Hand,          // something to press
  ResizeUpDown,  // dragging moves things up or down
  Crosshair,     // a point is picked
};

namespace toolbox {

// Shows the cursor of this kind from now on, in the current session.
void SetCursorKind(CursorKind kind);
// The kind last set in the current session (the arrow when none was).
CursorKind CurrentCursorKind();
// The kinds the headless session was asked to show, one entry per change, in order.
const std::vector<CursorKind>& HeadlessCursorRecord();

}  // namespace toolbox
