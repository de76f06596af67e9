// Windows: a port over a framebuffer, placed on the screen by its global
// bounds, with visibility, highlighting, a reference value and update regions.
#pragma once

#include "toolbox/types.h"

using SRefCon = SInt32;

namespace toolbox {
struct Framebuffer;
}

// Makes a window whose content has the given global bounds. storage and procID are
// accepted for the classic signature; behind = (WindowRef)-1 puts it in front.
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
void SizeWindow(WindowRef window, int16_t width, int16_t height, Boolean update);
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

}  // namespace toolbox
