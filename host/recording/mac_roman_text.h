// Text crossing between the command line (UTF-8) and the extension (Mac OS Roman).
#pragma once

#include <optional>
#include <string>

namespace lumet {

std::string MacRomanToUtf8(const std::string& text);
// Nothing when the text holds a character Mac OS Roman lacks.
std::optional<std::string> Utf8ToMacRoman(const std::string& text);

}  // namespace lumet
