// Where the front window's pixels are shown and where input comes from: a real
// SDL2 window, or a headless presenter, either optionally running an event script.
// Frames are presented whenever the application looks for input (GetNextEvent)
// and when it pauses (Delay), if the front window changed since the last frame.
#pragma once

#include <memory>
#include <string>

#include "toolbox/cursor.h"
#include "toolbox/types.h"

namespace toolbox {

class EventScript;

class Presenter {
 public:
  virtual ~Presenter() = default;
  // Shows the front window's framebuffer as it is now; false when it was not
  // shown because its content is not whole yet (a window not drawn since it was
  // shown or resized), so the caller presents again later.
  virtual bool Present() = 0;
  // Moves pending input into the event queue without waiting.
  virtual void Poll() = 0;
  // Nothing to do: wait for up to `ticks` ticks of input (real) or advance the
  // test clock by one tick (headless). Answers false when input can no longer come.
  virtual bool Idle(uint32_t ticks) = 0;
  virtual bool IsHeadless() const = 0;
  // What went away under the window: "the display" (its server ended, the
  // connection broke) or "the window" (another program destroyed it); null
  // while both are there. Once lost, nothing is shown and no input comes, but
  // an Escape (and a release of the button) was posted, as the close box posts it.
  virtual const char* Lost() const { return nullptr; }
  // Shows the platform cursor of this kind over the window (headless: notes it).
  virtual void ShowCursor(CursorKind kind) = 0;
  // Sounds the alert (SysBeep has counted it already); headless: nothing.
  virtual void Beep() = 0;
  // The clipboard's text in Mac Roman: the system's in a window, the session's own headless.
  virtual void SetClipboard(const std::string& macRoman) = 0;
  virtual std::string Clipboard() = 0;
  // The part of the screen windows may use, in global coordinates (headless: a
  // screen of 1280 × 1024).
  virtual Rect UsableScreen() = 0;
};

// Headless: no screen; input comes from the script (if any) and from code that posts
// events; idling advances the test clock, which this switches on.
void StartHeadlessSession(EventScript* script = nullptr);
// A real window on the display; the tick clock is the real one. A script's input
// enters as SDL events, as a person's would. False (and a headless session with
// the script instead) when SDL cannot open a window.
bool StartWindowSession(const std::string& title, std::string* error = nullptr, EventScript* script = nullptr);
// Ends the session and detaches its script.
void EndSession();

Presenter& CurrentPresenter();  // a headless presenter when no session was started
// Presents when the front window has changed since the last presentation (and
// its content is whole).
void PresentIfChanged();
// Marks the front window's pixels as changed (drawing calls this).
void NoteDrawing();

// What is on screen as a PNG: the last frame the window presenter showed (read back
// from its renderer), or headless the front window's framebuffer.
bool CaptureScreen(const std::string& pngPath);

// The clipboard's text (Mac Roman), as Cut, Copy and Paste in editable items use it.
void SetClipboardText(const std::string& macRoman);
std::string ClipboardText();

}  // namespace toolbox
