// The session's presenter and the record of whether the front window changed
// since it was last shown.
#include "toolbox/presenter.h"

#include "platform_links.h"
#include "presenters.h"
#include "toolbox/framebuffer.h"
#include "toolbox/windows.h"

namespace toolbox {
namespace {

// Keeps one shared session: a presenter and a mark that something was drawn since the last
// showing. Drawing sets the mark through NoteDrawing, and PresentIfChanged turns any number of
// such notes into one Present call. The event script is handed to the headless presenter when that
// is created, and CurrentPresenter makes one without a script if no session was started.
struct Session {
  std::unique_ptr<Presenter> presenter;
  bool changed = true;
};

Session& TheSession() {
  static Session session;
  return session;
}

}  // namespace

void StartHeadlessSession(EventScript* script) {
  TheSession().presenter = NewHeadlessPresenter(script);
  links::StartTestClock();
}

bool StartWindowSession(const std::string& title, std::string* error) {
  std::string why;
  std::unique_ptr<Presenter> presenter = NewWindowPresenter(title, &why);
  if (presenter == nullptr) {
    if (error != nullptr) *error = why;
    // The fallback session has no script, yet it leaves a working presenter behind the false
    // result.
    StartHeadlessSession(nullptr);
    return false;
  }
  TheSession().presenter = std::move(presenter);
  TheSession().changed = true;
  return true;
}

void EndSession() { TheSession().presenter.reset(); }

Presenter& CurrentPresenter() {
  Session& session = TheSession();
  if (session.presenter == nullptr) session.presenter = NewHeadlessPresenter(nullptr);
  return *session.presenter;
}

void NoteDrawing() { TheSession().changed = true; }

void PresentIfChanged() {
  Session& session = TheSession();
  if (!session.changed) return;
  // Cleared before Present runs, so a NoteDrawing made during it survives and causes another
  // showing.
  session.changed = false;
  CurrentPresenter().Present();
}

}  // namespace toolbox

namespace toolbox {

bool CaptureScreen(const std::string& pngPath) {
  if (!CurrentPresenter().IsHeadless()) {
    PresentIfChanged();
    return CaptureWindowPresenter(pngPath);
  }
  WindowRef front = FrontWindow();
  return front != nullptr && WritePng(*GetWindowFramebuffer(front), pngPath);
}

}  // namespace toolbox
