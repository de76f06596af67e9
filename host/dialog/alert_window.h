// ShowAlert's window: in the window mode (a real screen) and while a window of
// the host is open, an alert is also shown as a small modal window with the
// text and an OK button. Headless runs only collect alerts.
#pragma once

#include <string>

namespace lumet {

// Shows the Mac Roman text in a modal alert over the front window and returns
// when the user dismisses it (OK, Return, Enter or Escape). Does nothing and
// answers false when no window is open (terminal runs only collect alerts).
bool ShowAlertWindow(const std::string& macRomanText);

}  // namespace lumet
