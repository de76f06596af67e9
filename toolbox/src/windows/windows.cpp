// The window list (front to back), window records over framebuffers, their
// highlighting, reference values and update areas.
#include "toolbox/windows.h"

#include <algorithm>
#include <vector>

#include "toolbox/pascal_text.h"
#include "toolbox/presenter.h"
#include "toolbox/quickdraw.h"
#include "toolbox/src/quickdraw/quickdraw_port.h"

namespace toolbox {
namespace {

// Keeps the windows in one front-to-back list, whose order decides hit testing, activation and
// which window is updated next. Each record owns its framebuffer and a port that points at it.
// Areas that need redrawing gather in a window's update region; BeginUpdate hands them to the port
// and EndUpdate drops them, so the two must be paired around the redrawing. Changes to order or
// visibility go through RehiliteWindows, which puts the highlight back on the frontmost visible
// window.
std::vector<WindowRef>& WindowList() {
  static std::vector<WindowRef> windows;
  return windows;
}

// The frontmost visible window is the hilited (active) one.
void RehiliteWindows() {
  // Walking from the front, the first visible window gets the highlight and all others lose it;
  // hidden ones ahead of it are passed over.
  bool first = true;
  for (WindowRef window : WindowList()) {
    window->hilited = window->visible && first;
    if (window->visible) first = false;
  }
  NoteDrawing();
}

}  // namespace

Framebuffer* GetWindowFramebuffer(WindowRef window) { return window != nullptr ? &window->frame : nullptr; }

WindowRef FindWindowAt(Point global) {
  for (WindowRef window : WindowList())
    if (window->visible && PtInRect(global, &window->globalBounds)) return window;
  return nullptr;
}

WindowRef NextWindowToUpdate() {
  for (WindowRef window : WindowList())
    if (window->visible && !window->updateRegion.Empty()) return window;
  return nullptr;
}

}  // namespace toolbox

WindowRef NewCWindow(void*, const Rect* bounds, ConstStr255Param title, Boolean visible, int16_t procID,
                     WindowRef behind, Boolean, SRefCon refCon) {
  auto* window = new OpaqueWindow;
  window->procID = procID;
  // At least one pixel each way, even for empty or inverted bounds; globalBounds keeps the bounds
  // as given.
  int16_t width = int16_t(std::max(1, bounds->right - bounds->left));
  int16_t height = int16_t(std::max(1, bounds->bottom - bounds->top));
  window->frame = toolbox::Framebuffer(width, height);
  window->globalBounds = *bounds;
  window->refCon = refCon;
  window->title = FromPascal(title);
  // The port points into its own record, so these pointers hold as long as the window does.
  // SizeWindow assigns to the same frame object and so leaves them valid.
  window->port.frame = &window->frame;
  window->port.window = window;
  window->port.portRect = Rect{0, 0, height, width};
  auto& windows = toolbox::WindowList();
  auto place = std::find(windows.begin(), windows.end(), behind);
  // Both -1 and null, as well as a window that is not in the list, mean the front; otherwise the
  // new window goes directly behind the one named.
  if (behind == reinterpret_cast<WindowRef>(-1) || behind == nullptr || place == windows.end())
    windows.insert(windows.begin(), window);
  else
    windows.insert(place + 1, window);
  if (visible) ShowWindow(window);
  return window;
}

void DisposeWindow(WindowRef window) {
  if (window == nullptr) return;
  auto& windows = toolbox::WindowList();
  // Taken off the list before the delete, because RehiliteWindows walks the list afterwards.
  windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
  GrafPtr current = nullptr;
  GetPort(&current);
  // The port lives inside the record, so it must stop being current before the delete.
  if (current == &window->port) SetPort(nullptr);
  delete window;
  toolbox::RehiliteWindows();
}

void ShowWindow(WindowRef window) {
  if (window == nullptr) return;
  // Only a window that was hidden loses its ready state; the whole content is marked for redrawing
  // either way.
  if (!window->visible) window->contentReady = false;
  window->visible = true;
  SelectWindow(window);
  InvalWindowRect(window, &window->port.portRect);
}

void HideWindow(WindowRef window) {
  if (window == nullptr) return;
  window->visible = false;
  toolbox::RehiliteWindows();
}

Boolean IsWindowVisible(WindowRef window) { return window != nullptr && window->visible; }

void SelectWindow(WindowRef window) {
  auto& windows = toolbox::WindowList();
  auto place = std::find(windows.begin(), windows.end(), window);
  if (place == windows.end()) return;
  // Moves this window to the front and shifts those before it back by one, keeping their order: A
  // B C with C selected becomes C A B.
  std::rotate(windows.begin(), place, place + 1);
  toolbox::RehiliteWindows();
}

void HiliteWindow(WindowRef window, Boolean hilited) {
  if (window == nullptr) return;
  window->hilited = hilited != 0;
  toolbox::NoteDrawing();
}

Boolean IsWindowHilited(WindowRef window) { return window != nullptr && window->hilited; }

WindowRef FrontWindow() {
  for (WindowRef window : toolbox::WindowList())
    if (window->visible) return window;
  return nullptr;
}

void MoveWindow(WindowRef window, int16_t h, int16_t v, Boolean front) {
  if (window == nullptr) return;
  Rect& bounds = window->globalBounds;
  OffsetRect(&bounds, int16_t(h - bounds.left), int16_t(v - bounds.top));
  if (front) SelectWindow(window);
  toolbox::NoteDrawing();
}

void SizeWindow(WindowRef window, int16_t width, int16_t height, Boolean update) {
  if (window == nullptr || width <= 0 || height <= 0) return;
  window->frame = toolbox::Framebuffer(width, height);
  window->port.portRect = Rect{0, 0, height, width};
  window->globalBounds.bottom = int16_t(window->globalBounds.top + height);
  window->globalBounds.right = int16_t(window->globalBounds.left + width);
  // The pending areas belong to the old size, and the new framebuffer has none of the old pixels.
  window->updateRegion.Clear();
  window->contentReady = false;
  if (update) InvalWindowRect(window, &window->port.portRect);
  toolbox::NoteDrawing();
}

OSStatus SetWindowResizeLimits(WindowRef window, const HISize* minimum, const HISize* maximum) {
  if (window == nullptr) return -5600;  // the platform's "no such window"
  if (minimum != nullptr) window->minimumSize = *minimum;
  if (maximum != nullptr) window->maximumSize = *maximum;
  return noErr;
}

OSStatus GetAvailableWindowPositioningBounds(GDHandle, Rect* available) {
  if (available == nullptr) return -50;  // the platform's "bad parameter"
  *available = toolbox::CurrentPresenter().UsableScreen();
  return noErr;
}

void SetWTitle(WindowRef window, ConstStr255Param title) {
  if (window != nullptr) window->title = FromPascal(title);
}

void GetWTitle(WindowRef window, Str255 title) { ToPascal(window != nullptr ? window->title : std::string(), title); }

void SetWRefCon(WindowRef window, SRefCon refCon) {
  if (window != nullptr) window->refCon = refCon;
}

SRefCon GetWRefCon(WindowRef window) { return window != nullptr ? window->refCon : 0; }

Rect* GetWindowPortBounds(WindowRef window, Rect* bounds) {
  if (window != nullptr && bounds != nullptr) *bounds = window->port.portRect;
  return bounds;
}

void GetWindowBounds(WindowRef window, Rect* globalBounds) {
  if (window != nullptr) *globalBounds = window->globalBounds;
}

void InvalWindowRect(WindowRef window, const Rect* bounds) {
  if (window == nullptr) return;
  Rect area;
  // Cut to the port, so that no area outside the content is left waiting for an update.
  SectRect(bounds, &window->port.portRect, &area);
  window->updateRegion.Add(area);
}

void ValidWindowRect(WindowRef window, const Rect* bounds) {
  if (window == nullptr) return;
  window->updateRegion.Subtract(*bounds);
}

void InvalRect(const Rect* bounds) {
  GrafPtr port = nullptr;
  GetPort(&port);
  InvalWindowRect(GetWindowFromPort(port), bounds);
}

void BeginUpdate(WindowRef window) {
  if (window == nullptr) return;
  // The areas are handed over and the region emptied, so whatever is invalidated during the
  // redrawing collects there and waits for the next update.
  window->port.updateClip = window->updateRegion;
  window->port.updating = true;
  window->updateRegion.Clear();
}

void EndUpdate(WindowRef window) {
  if (window == nullptr) return;
  window->port.updating = false;
  window->port.updateClip.Clear();
}

namespace toolbox {

bool WindowCanGrow(WindowRef window) {
  return window != nullptr && (window->procID == documentProc || window->procID == zoomDocProc);
}

void GetWindowResizeLimits(WindowRef window, HISize* minimum, HISize* maximum) {
  if (window == nullptr) return;
  if (minimum != nullptr) *minimum = window->minimumSize;
  if (maximum != nullptr) *maximum = window->maximumSize;
}

bool WindowContentReady(WindowRef window) {
  if (window == nullptr) return false;
  // Ready is latched once nothing is pending and no update is running. Later invalidations do not
  // undo it; resizing the window or showing it after it was hidden does.
  if (!window->contentReady && window->updateRegion.Empty() && !window->port.updating) window->contentReady = true;
  return window->contentReady;
}

bool RectNeedsUpdate(WindowRef window, const Rect& rect) {
  if (window == nullptr) return false;
  // During an update the pending areas have moved to updateClip, so that is the place to look.
  return window->port.updating ? window->port.updateClip.Meets(rect) : window->updateRegion.Meets(rect);
}

}  // namespace toolbox
