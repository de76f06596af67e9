// The host's small prompt for a units text ("Other…" of the units popup).
#pragma once

#include <optional>
#include <string>

namespace lumet {

// Asks for a units text in a modal window, starting from current; the typed
// text (Mac Roman, at most 25 characters) on OK, nothing on Cancel. In a
// headless run the event script types into it; when the script has nothing
// more to say it is cancelled.
std::optional<std::string> PromptForUnits(const std::string& current);

}  // namespace lumet
