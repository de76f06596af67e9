// The headless presenter: shows nothing, takes its input from the attached event
// script (and from code that posts events), and lets time pass on the test clock.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "toolbox/event_script.h"
#include "toolbox/events.h"
#include "toolbox/src/events/script_input.h"
#include "toolbox/src/presenter/presenters.h"
#include "toolbox/src/system/platform_links.h"
#include "toolbox/windows.h"

namespace toolbox {
namespace {

// Ten minutes of test time without any input means the run can never end.
constexpr uint32_t IdleTickLimit = 36000;

class HeadlessPresenter : public Presenter {
 public:
  bool Present() override { return true; }

  void Poll() override {
    if (EventScript* script = AttachedScript())
      if (script->Step()) idleTicks = 0;
  }

  bool Idle(uint32_t) override {
    links::AdvanceOneTick();
    if (AttachedScript() != nullptr && ++idleTicks > IdleTickLimit) {
      std::fprintf(stderr, "headless run: no input for %u ticks; giving up\n", unsigned(IdleTickLimit));
      std::abort();
    }
    return true;
  }

  bool IsHeadless() const override { return true; }

  void ShowCursor(CursorKind kind) override { cursors.push_back(kind); }

  // Headless sessions are silent; SysBeep still counts.
  void Beep() override {}

  void SetClipboard(const std::string& macRoman) override { clipboard = macRoman; }
  std::string Clipboard() override { return clipboard; }

  Rect UsableScreen() override { return Rect{0, 0, 1024, 1280}; }

  const std::vector<CursorKind>& CursorsShown() const { return cursors; }

 private:
  std::vector<CursorKind> cursors;
  std::string clipboard;
  uint32_t idleTicks = 0;
};

}  // namespace

std::unique_ptr<Presenter> NewHeadlessPresenter() { return std::make_unique<HeadlessPresenter>(); }

const std::vector<CursorKind>& HeadlessCursorsShown(const Presenter& presenter) {
  static const std::vector<CursorKind> none;
  const auto* headless = dynamic_cast<const HeadlessPresenter*>(&presenter);
  return headless != nullptr ? headless->CursorsShown() : none;
}

}  // namespace toolbox
