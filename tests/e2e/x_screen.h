// The virtual display's windows as a person sees them: found by title, where
// they lie on the screen, and what they show, read back from the X server.
#pragma once

#include <cstdint>
#include <string>

#include "toolbox/framebuffer.h"

namespace e2e {

struct ScreenRect {
  int left = 0, top = 0, width = 0, height = 0;
};

class XScreen {
 public:
  XScreen();  // the display of $DISPLAY
  ~XScreen();
  XScreen(const XScreen&) = delete;
  XScreen& operator=(const XScreen&) = delete;

  bool Open() const { return display_ != nullptr; }
  int Width() const;
  int Height() const;
  // The client window with this title (0 when none): the one a toolkit made,
  // not a window manager's frame around it.
  unsigned long Find(const std::string& title) const;
  // Whether it is mapped and viewable, and its content's place on the screen.
  bool Viewable(unsigned long window) const;
  ScreenRect Place(unsigned long window) const;
  // What the screen shows in the window's content, at its size now, and where
  // that is (false when it cannot be read: unmapped, gone, or off the screen).
  bool Capture(unsigned long window, toolbox::Framebuffer& pixels, ScreenRect* where = nullptr) const;
  // What a window manager's close box does: asks the window's owner to close it.
  void RequestClose(unsigned long window) const;
  // Whether a window manager runs on the display (it announces itself on the root window).
  bool WindowManagerRunning() const;

 private:
  void* display_ = nullptr;
};

}  // namespace e2e
