// A screen window's display connection that breaks: Xlib's own answer is to
// end the process, which loses a recording in progress; this one takes note.
#include "toolbox/src/presenter/display_loss.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace toolbox {
namespace {

struct Watch {
  void (*lost)(void*) = nullptr;
  void* data = nullptr;
};

Watch watch;

// Xlib's default reports the broken connection and ends the process; this
// one only takes note, and the exit handler after it returns as well.
int ConnectionBroken(Display*) {
  if (watch.lost != nullptr) watch.lost(watch.data);
  return 0;
}

// Returning lets the failed call return, and every later call on the display
// returns at once.
void GoOn(Display*, void*) {}

}  // namespace

bool WatchForDisplayLoss(SDL_Window* window, void (*lost)(void* data), void* data) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
  watch = Watch{lost, data};
  XSetIOErrorHandler(ConnectionBroken);
  XSetIOErrorExitHandler(info.info.x11.display, GoOn, nullptr);
  return true;
}

}  // namespace toolbox
