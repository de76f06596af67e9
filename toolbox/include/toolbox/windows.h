// Windows: a port over a framebuffer, placed on the screen by its global
// bounds, with visibility, highlighting, a reference value and update regions.
#pragma once

#include "toolbox/types.h"

using SRefCon = SInt32;
using GDHandle = void*;  // a screen; null stands for the main one

// Window kinds (procID). The document kinds with a grow box can be resized by
// the person; dialog kinds keep their size.
enum : int16_t {
  documentProc = 0,
  dBoxProc = 1,
  plainDBox = 2,
  altDBoxProc = 3,
  noGrowDocProc = 4,
  movableDBoxProc = 5,
  zoomDocProc = 8,
  zoomNoGrow = 12,
};

// The least and the most size a window can be resized to, in pixels.
struct HISize {
  float width;
  float height;
};

namespace toolbox {
struct Framebuffer;
}

// Makes a window whose content has the given global bounds; procID is its kind
// (documentProc and zoomDocProc can be resized). storage is accepted for the
// classic signature; behind = (WindowRef)-1 puts it in front.
WindowRef NewCWindow(void* storage, const Rect* bounds, ConstStr255Param title, Boolean visible, int16_t procID,
                     WindowRef behind, Boolean goAwayFlag, SRefCon refCon);
void DisposeWindow(WindowRef window);
void ShowWindow(WindowRef window);  // brings it in front and asks for an update
void HideWindow(WindowRef window);
Boolean IsWindowVisible(WindowRef window);
void SelectWindow(WindowRef window);
void HiliteWindow(WindowRef window, Boolean hilited);
Boolean IsWindowHilited(WindowRef window);
WindowRef FrontWindow();                                                 // the frontmost visible window, or null
void MoveWindow(WindowRef window, int16_t h, int16_t v, Boolean front);  // global top-left
// A new size: the content is redrawn from scratch (update set: all of it is invalid).
void SizeWindow(WindowRef window, int16_t width, int16_t height, Boolean update);
// The sizes a person may resize a growable window to (either limit may be null).
OSStatus SetWindowResizeLimits(WindowRef window, const HISize* minimum, const HISize* maximum);
// The part of the screen windows may be placed in (without panels and docks), in global coordinates.
OSStatus GetAvailableWindowPositioningBounds(GDHandle device, Rect* available);
void SetWTitle(WindowRef window, ConstStr255Param title);
void GetWTitle(WindowRef window, Str255 title);
void SetWRefCon(WindowRef window, SRefCon refCon);
SRefCon GetWRefCon(WindowRef window);
// The content's local rectangle: (0, 0) to its width and height.
Rect* GetWindowPortBounds(WindowRef window, Rect* bounds);
// The content's rectangle on the screen.
void GetWindowBounds(WindowRef window, Rect* globalBounds);

// Update regions: each window keeps the union of the rectangles made invalid as a
// true region (separate parts stay separate). An update event is due while it is
// not empty.
void InvalWindowRect(WindowRef window, const Rect* bounds);
void ValidWindowRect(WindowRef window, const Rect* bounds);  // removes exactly that rectangle
void InvalRect(const Rect* bounds);                          // in the current port's window
// Until EndUpdate, every drawing into the window reaches only the area that was
// invalid (on top of the port's clip rectangle); the window's update region is emptied.
void BeginUpdate(WindowRef window);
void EndUpdate(WindowRef window);

namespace toolbox {

toolbox::Framebuffer* GetWindowFramebuffer(WindowRef window);
// The visible window whose content contains the global point, frontmost first; null if none.
WindowRef FindWindowAt(Point global);
// The next visible window with a pending update, front to back; null if none.
WindowRef NextWindowToUpdate();
// Whether the rectangle meets the window's pending update region (before BeginUpdate)
// or the area being updated (between BeginUpdate and EndUpdate).
bool RectNeedsUpdate(WindowRef window, const Rect& rect);
// Whether a person may resize the window (its kind has a grow box), and its limits.
bool WindowCanGrow(WindowRef window);
void GetWindowResizeLimits(WindowRef window, HISize* minimum, HISize* maximum);
// Whether the window's content is whole: it was drawn completely since it was
// shown or resized (its first update has been drawn). Until then it is not presented.
bool WindowContentReady(WindowRef window);

}  // namespace toolbox
