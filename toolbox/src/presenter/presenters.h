// The two presenters behind the session: headless (scripts, tests) and an SDL2 window.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "toolbox/presenter.h"

namespace toolbox {

std::unique_ptr<Presenter> NewHeadlessPresenter();
// The cursor kinds a headless presenter was asked to show; empty for a window presenter.
const std::vector<CursorKind>& HeadlessCursorsShown(const Presenter& presenter);
// Null with the reason when no window can be opened.
std::unique_ptr<Presenter> NewWindowPresenter(const std::string& title, std::string* error);
// The pixels the window presenter last showed, read back from its renderer.
bool CaptureWindowPresenter(const std::string& pngPath);

}  // namespace toolbox
