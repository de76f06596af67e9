// Noticing that the display went away under a screen window (its server ended
// or the connection to it broke), instead of the process ending at once.
#pragma once

struct SDL_Window;

namespace toolbox {

// From now on a broken connection to the window's display calls lost(data)
// and the display's calls return without waiting, so the program goes on
// without it; false where the display is not X11.
bool WatchForDisplayLoss(SDL_Window* window, void (*lost)(void* data), void* data);

}  // namespace toolbox
