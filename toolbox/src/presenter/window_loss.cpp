// A screen window that goes away under the presenter. Xlib's own answer to a
// broken connection, and to a request on a window another program destroyed,
// is to end the process, which loses a recording in progress; these take note.
#include "toolbox/src/presenter/window_loss.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace toolbox {
namespace {

struct Watch {
  void (*lost)(void*, WindowLoss) = nullptr;
  void* data = nullptr;
  unsigned long window = 0;               // the X window watched
  XErrorHandler otherErrors = nullptr;    // Xlib's answer to every other error
  XIOErrorHandler otherBreaks = nullptr;  // and to a break while nothing is watched
  bool installed = false;
};

Watch watch;

void Tell(WindowLoss what) {
  if (watch.lost != nullptr) watch.lost(watch.data, what);
}

// Xlib's default reports the broken connection and ends the process; while a
// window is watched this one only takes note, and the exit handler after it
// returns as well.
int ConnectionBroken(Display* display) {
  if (watch.lost == nullptr) return watch.otherBreaks != nullptr ? watch.otherBreaks(display) : 0;
  Tell(WindowLoss::Display);
  return 0;
}

// Returning lets the failed call return, and every later call on the display
// returns at once.
void GoOn(Display*, void*) {}

// A request on the watched window after it was destroyed; other errors get
// Xlib's answer as before.
int RequestFailed(Display* display, XErrorEvent* error) {
  if ((error->error_code == BadWindow || error->error_code == BadDrawable) && error->resourceid == watch.window) {
    Tell(WindowLoss::Window);
    return 0;
  }
  return watch.otherErrors != nullptr ? watch.otherErrors(display, error) : 0;
}

}  // namespace

bool WatchForWindowLoss(SDL_Window* window, void (*lost)(void* data, WindowLoss what), void* data) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
  watch.lost = lost, watch.data = data, watch.window = info.info.x11.window;
  XSetIOErrorExitHandler(info.info.x11.display, GoOn, nullptr);
  if (!watch.installed) {
    watch.installed = true;
    watch.otherBreaks = XSetIOErrorHandler(ConnectionBroken);
    watch.otherErrors = XSetErrorHandler(RequestFailed);
  }
  return true;
}

void StopWatchingForWindowLoss() { watch.lost = nullptr, watch.data = nullptr, watch.window = 0; }

}  // namespace toolbox
