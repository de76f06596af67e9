// Noticing that a screen window went away under its presenter (its display's
// server ended, the connection broke, or another program destroyed the
// window), instead of the process ending at once.
#pragma once

struct SDL_Window;

namespace toolbox {

enum class WindowLoss { Display, Window };

// From now on a broken connection to the window's display, or the window
// destroyed by another program, calls lost(data, what) and the failed call
// returns, so the program goes on without the window. Watching a window made
// since watches that one instead. False where the display is not X11.
bool WatchForWindowLoss(SDL_Window* window, void (*lost)(void* data, WindowLoss what), void* data);
// Nothing is watched any more (the presenter goes): Xlib answers as before.
void StopWatchingForWindowLoss();

}  // namespace toolbox
