// A screen window's X background: a pixmap of its first frame while it is
// mapped, none once the presenter draws it itself.
#include "toolbox/src/presenter/window_background.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "toolbox/framebuffer.h"

namespace toolbox {

bool SetWindowBackground(SDL_Window* window, const Framebuffer* frame) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = info.info.x11.display;
  const Window xWindow = info.info.x11.window;
  if (frame == nullptr) {
    XSetWindowBackgroundPixmap(display, xWindow, None);
    return true;
  }
  XWindowAttributes attributes;
  // Only a visual that holds pixels as the framebuffer does (0x00RRGGBB) takes them as they are.
  if (XGetWindowAttributes(display, xWindow, &attributes) == 0 || attributes.depth != 24 ||
      attributes.visual->red_mask != 0xFF0000 || attributes.visual->green_mask != 0xFF00 ||
      attributes.visual->blue_mask != 0xFF)
    return false;
  const unsigned width = unsigned(frame->width), height = unsigned(frame->height);
  XImage* image = XCreateImage(display, attributes.visual, 24, ZPixmap, 0,
                               reinterpret_cast<char*>(const_cast<uint32_t*>(frame->pixels.data())), width, height, 32,
                               frame->stride * 4);
  if (image == nullptr) return false;
  Pixmap pixmap = XCreatePixmap(display, xWindow, width, height, 24);
  GC gc = XCreateGC(display, pixmap, 0, nullptr);
  XPutImage(display, pixmap, gc, image, 0, 0, 0, 0, width, height);
  XFreeGC(display, gc);
  image->data = nullptr;  // the framebuffer's pixels, not the image's to free
  XDestroyImage(image);
  XSetWindowBackgroundPixmap(display, xWindow, pixmap);
  XFreePixmap(display, pixmap);  // the window keeps it while it is its background
  return true;
}

}  // namespace toolbox
