// Text for the terminal: control characters and malformed bytes shown as \xHH,
// everything else as it is.
#include "toolbox/terminal_text.h"

#include <gtest/gtest.h>

namespace {

TEST(TerminalText, ControlsAndMalformedBytesAreShownNotSent) {
  // Tabs and line ends count as controls. Characters from U+0080 to U+009F, such as C2 9B, are
  // well-formed UTF-8 but still escaped, while C2 A0 just above them passes.
  const struct {
    std::string text, shown;
  } cases[] = {
      {"plain text: sin(2*t) + 1", "plain text: sin(2*t) + 1"},
      {"\xCF\x80 \xE2\x80\xA6 \xC2\xA0 \xF0\x9F\x98\x80", "\xCF\x80 \xE2\x80\xA6 \xC2\xA0 \xF0\x9F\x98\x80"},
      {"sin(t)\x1b]0;pwned\x07+", "sin(t)\\x1b]0;pwned\\x07+"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"tab\tline\nreturn\r", "tab\\x09line\\x0areturn\\x0d"},
      {"del\x7f", "del\\x7f"},
      {"csi \xC2\x9B"
       "31m next \xC2\x85",
       "csi \\xc2\\x9b31m next \\xc2\\x85"},
      {"lone \x9B and \xFF", "lone \\x9b and \\xff"},
      {"cut \xE2\x80", "cut \\xe2\\x80"},
      {"overlong \xC0\xAF", "overlong \\xc0\\xaf"},
      {"surrogate \xED\xA0\x80", "surrogate \\xed\\xa0\\x80"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(toolbox::TerminalSafe(c.text), c.shown) << c.text;
    // A backslash is not escaped itself, so text that has already been made printable can go
    // through again without changing.
    EXPECT_EQ(toolbox::TerminalSafe(c.shown), c.shown) << "shown twice: " << c.shown;
  }
}

}  // namespace
