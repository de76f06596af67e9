// The modal alert window: the text wrapped in a static item above OK.
#include "host/dialog/alert_window.h"

#include <vector>

#include "host/core/host.h"
#include "host/dialog/dialog_template.h"
#include "host/dialog/standard_filter.h"
#include "toolbox/dialogs.h"
#include "toolbox/events.h"
#include "toolbox/presenter.h"
#include "toolbox/quickdraw.h"
#include "toolbox/text.h"
#include "toolbox/windows.h"

namespace lumet {
namespace {

constexpr int16_t AlertWidth = 380;
constexpr int16_t TextColumn = AlertWidth - 40;
constexpr int16_t LineHeight = 16;

// Lines the text takes when wrapped at word boundaries to the text width.
int16_t WrappedLines(const std::string& text) {
  TextFont(applFont);
  TextSize(0);
  int16_t lines = 1;
  int width = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const int word = ::TextWidth(text.data(), int16_t(start), int16_t((end < text.size() ? end + 1 : end) - start));
    if (width > 0 && width + word > TextColumn) {
      ++lines;
      width = 0;
    }
    width += word;
    start = end + 1;
  }
  return lines;
}

// Return, Enter and Escape all mean OK here: there is nothing to cancel.
Boolean AlertFilter(DialogRef dialog, EventRecord* event, int16_t* itemHit) {
  if (event->what == keyDown && uint8_t(event->message & charCodeMask) == kEscapeCharCode) {
    event->message = (event->message & ~charCodeMask) | kReturnCharCode;
  }
  return InvokeModalFilterUPP(dialog, event, itemHit, HostStandardFilter());
}

// The host's alert presenter: a window only where a person can answer it.
void PresentAlert(const std::string& macRomanText) {
  if (!toolbox::CurrentPresenter().IsHeadless()) ShowAlertWindow(macRomanText);
}

const bool presenterInstalled = (Host::SetAlertPresenter(&PresentAlert), true);

}  // namespace

bool ShowAlertWindow(const std::string& macRomanText) {
  if (FrontWindow() == nullptr) return false;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  const int16_t textHeight = int16_t(WrappedLines(macRomanText) * LineHeight + 4);
  const int16_t height = int16_t(20 + textHeight + 16 + 20 + 14);
  const int16_t buttonTop = int16_t(height - 34);
  const std::vector<TemplateItem> items = {
      {4, Rect{buttonTop, int16_t(AlertWidth - 90), int16_t(buttonTop + 20), int16_t(AlertWidth - 20)}, "OK"},
      {8 + 128, Rect{20, 20, int16_t(20 + textHeight), int16_t(20 + TextColumn)}, macRomanText},
  };
  DialogRef dialog = NewTemplateDialog(AlertWidth, height, "", items);
  if (dialog == nullptr) {
    SetPort(saved);
    return false;
  }
  SetPortDialogPort(dialog);
  int16_t hit = 0;
  while (hit != 1) {
    hit = 0;
    ModalDialog(&AlertFilter, &hit);
  }
  DisposeDialog(dialog);
  SetPort(saved);
  return true;
}

}  // namespace lumet
