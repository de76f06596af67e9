// The platform's Menu and Dialog Manager operations that the support routines
// use, from the toolbox.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

#if __has_include("toolbox/menus.h")
#include "toolbox/menus.h"
#else
// The toolbox's menus header is not in this tree yet; these are the operations
// it provides, declared with its names and signatures. They are weak until the
// toolbox defines them, so the bundle links meanwhile.
[[gnu::weak]] MenuRef GetMenu(int16_t menuId);
[[gnu::weak]] void DisposeMenu(MenuRef menu);
#endif

#if __has_include("toolbox/dialogs.h")
#include "toolbox/dialogs.h"
#else
[[gnu::weak]] void DisposeDialog(DialogRef dialog);
#endif
