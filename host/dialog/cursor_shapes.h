// The host's cursor shape numbers (SetCursorShape, GraphHitTest) and the
// platform cursor each one shows.
#pragma once

#include <cstdint>

#include "toolbox/cursor.h"

namespace lumet {

// The shape shown over the span popup's arrow.
constexpr int16_t PopupArrowCursorShape = 11;

// The arrow for 0 and for numbers the host gives no picture of its own.
CursorKind CursorKindForShape(int16_t shape);

}  // namespace lumet
