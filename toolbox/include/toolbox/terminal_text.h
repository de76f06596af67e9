// Text from outside the program (file names, formulas, script lines) made safe
// to print on a terminal, so that it can never send the terminal a command.
#pragma once

#include <string>
#include <string_view>

namespace toolbox {

// UTF-8 text with every control character (C0, DEL, C1) and every byte that is
// not part of a well-formed UTF-8 sequence shown as \xHH (lower-case hex, one
// per byte); all other characters pass unchanged. Text that has been through it
// passes again unchanged.
std::string TerminalSafe(std::string_view utf8);

}  // namespace toolbox
