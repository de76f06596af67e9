// The background the display server paints a screen window with before its
// owner draws: the window's first frame, so a freshly mapped window is whole.
#pragma once

struct SDL_Window;

namespace toolbox {

struct Framebuffer;

// Makes the frame (as large as the window) the X window's background, or
// removes the background (frame null); false where the display is not X11 or
// its pixels are not laid out as the framebuffer's.
bool SetWindowBackground(SDL_Window* window, const Framebuffer* frame);

}  // namespace toolbox
