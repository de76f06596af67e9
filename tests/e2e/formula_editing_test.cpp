// The formula field of lumet settings edits as text fields do everywhere: line
// ends, words, Shift to extend, double and triple clicks and undo, played from
// a script; the dialog's own command keys keep their meaning beside them.
#include <gtest/gtest.h>

#include <fstream>

#include "host/documents/document.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir_fixture.h"

namespace {

class FormulaEditing : public TempDirFixture {};

// The first stored formula of a document's settings block (channel 1's).
std::string FirstFormula(const std::string& document) {
  const lumet::HostDocument saved = lumet::ReadDocument(document);
  if (!saved.settingsBlock) return "";
  const std::vector<uint8_t>& block = saved.settingsBlock->bytes;
  if (block.size() < 40) return "";
  const size_t formula = 10 + 15 + block[10 + 14];
  return std::string(reinterpret_cast<const char*>(&block[formula + 1]), block[formula]);
}

TEST_F(FormulaEditing, EditingKeysAndClicksWithTheDialogsOwnKeysBeside) {
  // Channel 1 opens with sin(π*t); a point over its first letter is (313, 50).
  const std::string script = R"(click 11
key end
type +1
key home
type 2*
expect text 11 "2*sin(π*t)+1"
key left option
expect selection 11 0 0
key right option x2
expect selection 11 5 5
key end shift
expect selection 11 5 12
key left cmd
expect selection 11 0 0
key z cmd
expect text 11 "sin(π*t)+1"
click 313 50 x2
expect selection 11 0 3
type cos
click 313 50 x3
expect selection 11 0 10
key right
type -t
expect text 11 "cos(π*t)+1-t"
key z cmd
expect text 11 "cos(π*t)+1"
key 2 cmd
expect value 29 2
key up cmd
expect value 29 1
expect text 11 "cos(π*t)+1"
key u cmd
key a cmd
click 1
expect ended 1
)";
  std::ofstream(PathOf("edit.txt")) << script;
  const CommandResult result =
      RunLumet({"settings", "-d", PathOf("doc.json"), "--headless", "--events", PathOf("edit.txt")});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(FirstFormula(PathOf("doc.json")), "cos(\xB9*t)+1");
}

}  // namespace
