// Reads the virtual display through Xlib: window titles, places and pixels.
#include "tests/e2e/x_screen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <functional>

namespace e2e {
namespace {

Display* Of(void* display) { return static_cast<Display*>(display); }

// Ignores the errors of a window that went away between two requests.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

XScreen::XScreen() {
  // A null name makes Xlib take the display from DISPLAY, so the variable must be set before
  // construction. The error handler holds for the whole process; Xlib's default one would end the
  // test run at the first request for a window that has just gone.
  display_ = XOpenDisplay(nullptr);
  if (display_ != nullptr) XSetErrorHandler(IgnoreErrors);
}

XScreen::~XScreen() {
  if (display_ != nullptr) XCloseDisplay(Of(display_));
}

// Needs an open connection, as Height does: the macros read straight through the display pointer.
int XScreen::Width() const { return DisplayWidth(Of(display_), DefaultScreen(Of(display_))); }

int XScreen::Height() const { return DisplayHeight(Of(display_), DefaultScreen(Of(display_))); }

// Searches depth first from the root window, a parent's title before its children's, and returns
// the first exact match or 0. Going below the top level matters under a window manager, whose
// frame may hold the titled window.
unsigned long XScreen::Find(const std::string& title) const {
  Display* display = Of(display_);
  std::function<Window(Window)> search = [&](Window window) -> Window {
    char* name = nullptr;
    if (XFetchName(display, window, &name) != 0 && name != nullptr) {
      const bool match = title == name;
      XFree(name);
      if (match) return window;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    // A window destroyed meanwhile counts as no match, and the search goes on with its siblings.
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) found = search(children[i]);
    if (children != nullptr) XFree(children);
    return found;
  };
  return search(DefaultRootWindow(display));
}

bool XScreen::Viewable(unsigned long window) const {
  XWindowAttributes attributes;
  // IsViewable also asks that every ancestor is mapped, so a window inside an unmapped frame does
  // not count.
  return window != 0 && XGetWindowAttributes(Of(display_), Window(window), &attributes) != 0 &&
         attributes.map_state == IsViewable;
}

ScreenRect XScreen::Place(unsigned long window) const {
  ScreenRect place;
  XWindowAttributes attributes;
  if (window == 0 || XGetWindowAttributes(Of(display_), Window(window), &attributes) == 0) return place;
  // The attributes give a position relative to the parent, perhaps a frame, so the window's own
  // origin is translated to root coordinates.
  Window child = 0;
  if (XTranslateCoordinates(Of(display_), Window(window), DefaultRootWindow(Of(display_)), 0, 0, &place.left,
                            &place.top, &child) == 0)
    return ScreenRect{};
  place.width = attributes.width, place.height = attributes.height;
  return place;
}

bool XScreen::Capture(unsigned long window, toolbox::Framebuffer& pixels, ScreenRect* where) const {
  // The server serves no other client from the window's state to its pixels, so
  // a window unmapped, moved or destroyed meanwhile is never read as the bare
  // screen where it was.
  Display* display = Of(display_);
  XGrabServer(display);
  XImage* image = nullptr;
  ScreenRect place;
  if (Viewable(window)) place = Place(window);
  // Read from the screen, so what covers the window or is missing from it shows.
  if (place.width > 0 && place.height > 0)
    image = XGetImage(display, DefaultRootWindow(display), place.left, place.top, unsigned(place.width),
                      unsigned(place.height), AllPlanes, ZPixmap);
  XUngrabServer(display);
  // The ungrab may wait in Xlib's output buffer; until it is sent, the other clients stay blocked.
  XFlush(display);
  // Also null when XGetImage fails, as for a rectangle reaching past the screen's edge; pixels and
  // where then keep their values.
  if (image == nullptr) return false;
  pixels = toolbox::Framebuffer(place.width, place.height);
  const bool direct = image->bits_per_pixel == 32;
  for (int y = 0; y < place.height; ++y) {
    // Rows are found by bytes_per_line, since they may be padded.
    const auto* row = reinterpret_cast<const uint32_t*>(image->data + size_t(y) * size_t(image->bytes_per_line));
    // The mask clears the top byte, so 0xFFE4E4E4 is stored as 0x00E4E4E4 and black compares equal
    // to 0.
    for (int x = 0; x < place.width; ++x)
      pixels.At(x, y) = (direct ? row[x] : uint32_t(XGetPixel(image, x, y))) & 0x00FFFFFF;
  }
  XDestroyImage(image);
  if (where != nullptr) *where = place;
  return true;
}

// Asks the window's program to close it, as a title bar's close button does, and neither destroys
// the window nor waits for an answer.
void XScreen::RequestClose(unsigned long window) const {
  Display* display = Of(display_);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = Window(window);
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, Window(window), False, NoEventMask, &event);
  XFlush(display);
}

bool XScreen::WindowManagerRunning() const {
  Display* display = Of(display_);
  // With True the atom is only looked up, not created; 0 means no client has named it yet.
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == 0) return false;
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  // A missing property still returns Success, with no items, so the item count decides.
  const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType, &type,
                                        &format, &items, &after, &data) == Success &&
                     items > 0;
  if (data != nullptr) XFree(data);
  return found;
}

}  // namespace e2e
