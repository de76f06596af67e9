// The session's presenter, the record of whether the front window changed
// since it was last shown, and the cursor it shows.
#include "toolbox/cursor.h"
#include "toolbox/framebuffer.h"
#include "toolbox/presenter.h"
#include "toolbox/src/events/script_input.h"
#include "toolbox/src/presenter/presenters.h"
#include "toolbox/src/system/platform_links.h"
#include "toolbox/windows.h"

namespace toolbox {
namespace {

// Holds the one process-wide session through which drawing, cursor changes, clipboard text and
// screen captures reach a presenter. Drawing code only marks the session changed through
// NoteDrawing; a later PresentIfChanged does the showing. Both start functions detach the event
// script, replace the presenter and then attach the new script. When no session has been started,
// CurrentPresenter creates a headless presenter on demand.
struct Session {
  std::unique_ptr<Presenter> presenter;
  bool changed = true;
  CursorKind cursor = CursorKind::Arrow;
};

Session& TheSession() {
  static Session session;
  return session;
}

}  // namespace

void StartHeadlessSession(EventScript* script) {
  AttachScript(nullptr, true);
  TheSession().presenter = NewHeadlessPresenter();
  TheSession().cursor = CursorKind::Arrow;
  links::StartTestClock();
  AttachScript(script, true);
}

// When no window opens, the session still runs, headless and with the same script, so false means
// a different kind of session rather than none.
bool StartWindowSession(const std::string& title, std::string* error, EventScript* script) {
  AttachScript(nullptr, true);
  std::string why;
  std::unique_ptr<Presenter> presenter = NewWindowPresenter(title, &why);
  if (presenter == nullptr) {
    if (error != nullptr) *error = why;
    StartHeadlessSession(script);
    return false;
  }
  TheSession().presenter = std::move(presenter);
  // Makes the first PresentIfChanged show the new presenter a frame even if nothing is drawn in
  // between.
  TheSession().changed = true;
  TheSession().cursor = CursorKind::Arrow;
  AttachScript(script, false);
  return true;
}

void EndSession() {
  AttachScript(nullptr, true);
  TheSession().presenter.reset();
  TheSession().cursor = CursorKind::Arrow;
}

// The reference lasts only until the next start or end of a session replaces or destroys the
// presenter.
Presenter& CurrentPresenter() {
  Session& session = TheSession();
  if (session.presenter == nullptr) session.presenter = NewHeadlessPresenter();
  return *session.presenter;
}

// Only changes reach the presenter: callers set the cursor on every mouse movement.
void SetCursorKind(CursorKind kind) {
  Session& session = TheSession();
  Presenter& presenter = CurrentPresenter();
  if (kind == session.cursor) return;
  session.cursor = kind;
  presenter.ShowCursor(kind);
}

CursorKind CurrentCursorKind() { return TheSession().cursor; }

const std::vector<CursorKind>& HeadlessCursorRecord() { return HeadlessCursorsShown(CurrentPresenter()); }

void NoteDrawing() { TheSession().changed = true; }

void PresentIfChanged() {
  Session& session = TheSession();
  if (!session.changed) return;
  // The mark stays set when Present returns false, so the next call tries again.
  session.changed = !CurrentPresenter().Present();
}

}  // namespace toolbox

namespace toolbox {

void SetClipboardText(const std::string& macRoman) { CurrentPresenter().SetClipboard(macRoman); }

std::string ClipboardText() { return CurrentPresenter().Clipboard(); }

bool CaptureScreen(const std::string& pngPath) {
  // With a window, pending drawing is shown first, because the capture reads back what was last
  // shown; headless, the front window's framebuffer is written, and without a front window the
  // result is false.
  if (!CurrentPresenter().IsHeadless()) {
    PresentIfChanged();
    return CaptureWindowPresenter(pngPath);
  }
  WindowRef front = FrontWindow();
  return front != nullptr && WritePng(*GetWindowFramebuffer(front), pngPath);
}

}  // namespace toolbox
