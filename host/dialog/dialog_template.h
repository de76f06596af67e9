// Small dialogs the host builds in code (its prompt and alert windows): the
// 'DLOG' and 'DITL' bytes of a layout, made into a toolbox dialog.
#pragma once

#include <string>
#include <vector>

#include "toolbox/types.h"

namespace lumet {

// One item: kind as in a 'DITL' (4 push button, 8 static text, 16 editable
// text...), its local rectangle and its text (Mac Roman).
struct TemplateItem {
  uint8_t kind;
  Rect bounds;
  std::string text;
};

// A dialog of the given content size and title, its window centred on the
// host's screen; null when the toolbox refuses the layout.
DialogRef NewTemplateDialog(int16_t width, int16_t height, const std::string& title,
                            const std::vector<TemplateItem>& items);

// Where a window of that size lies when centred on the host's 1280 × 800 screen.
Point CentredWindowOrigin(int16_t width, int16_t height);

}  // namespace lumet
