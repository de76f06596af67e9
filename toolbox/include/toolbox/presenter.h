// Where the front window's pixels are shown and where input comes from: a real
// SDL2 window, or a headless presenter (optionally running an event script).
#pragma once

#include <memory>
#include <string>

namespace toolbox {

class EventScript;

class Presenter {
 public:
  virtual ~Presenter() = default;
  // Shows the front window's framebuffer as it is now.
  virtual void Present() = 0;
  // Moves pending input into the event queue without waiting.
  virtual void Poll() = 0;
  // Nothing to do: wait for up to `ticks` ticks of input (real) or advance the
  // test clock by one tick (headless). Answers false when input can no longer come.
  virtual bool Idle(uint32_t ticks) = 0;
  virtual bool IsHeadless() const = 0;
};

// Headless: no screen; input comes from the script (if any) and from code that posts
// events; idling advances the test clock, which this switches on.
void StartHeadlessSession(EventScript* script = nullptr);
// A real window on the display; the tick clock is the real one. False (and a
// headless session instead) when SDL cannot open a window.
bool StartWindowSession(const std::string& title, std::string* error = nullptr);
void EndSession();

Presenter& CurrentPresenter();  // a headless presenter when no session was started
// Presents when the front window has changed since the last presentation.
void PresentIfChanged();
// Marks the front window's pixels as changed (drawing calls this).
void NoteDrawing();

// The last frame the window presenter showed (a copy of the window's surface).
bool CaptureScreen(const std::string& pngPath);

}  // namespace toolbox
