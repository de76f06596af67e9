// The bash completion of lumet, run in bash: it offers the commands, every
// option each command's --help lists, and the kinds of file -o writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>

#include "tests/support/run_command.h"
#include "tests/support/temp_dir_fixture.h"
#include "tests/support/test_paths.h"

namespace {

// Asks a fresh bash for each answer: it sources the completion script, fills COMP_WORDS and
// COMP_CWORD by hand as bash does when Tab is pressed, calls _lumet and prints COMPREPLY, so no
// interactive shell is needed.
class CompletionTest : public TempDirFixture {
 protected:
  // What the completion offers for the words typed so far (the last one being completed).
  std::set<std::string> Offered(const std::vector<std::string>& words) {
    std::string line = "cd '" + dir.string() + "' && source '" + TestSourceDir() +
                       "/../host/cli/lumet-completion.bash' && COMP_WORDS=(";
    // The quotes keep an empty word as an array element of its own, which stands for a word not
    // yet begun. A word must not hold a single quote itself.
    for (const std::string& word : words) line += "'" + word + "' ";
    // COMP_CWORD counts from 0, so {"lumet", "re"} gives 1. At least one word is needed, or size()
    // - 1 wraps round.
    line += ") && COMP_CWORD=" + std::to_string(words.size() - 1) + "; _lumet; printf '%s\\n' \"${COMPREPLY[@]}\"";
    const CommandResult run = RunCommand("/bin/bash", {"-c", line});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::set<std::string> offered;
    for (const std::string& word : Lines(run.out)) {
      // With COMPREPLY empty, printf still writes one blank line; dropping it turns "nothing
      // offered" into an empty set.
      if (!word.empty()) offered.insert(word);
    }
    return offered;
  }
};

TEST_F(CompletionTest, OffersTheCommandsAndEveryOptionTheirHelpLists) {
  EXPECT_EQ(Offered({"lumet", ""}), (std::set<std::string>{"eval", "info", "record", "settings", "show"}));
  EXPECT_EQ(Offered({"lumet", "re"}), (std::set<std::string>{"record"}));
  for (const std::string command : {"eval", "info", "record", "settings", "show"}) {
    const CommandResult help = RunLumet({command, "--help"});
    const std::set<std::string> offered = Offered({"lumet", command, "-"});
    const std::regex option("(^|[ ,])(--?[a-z][a-z-]*)");
    int listed = 0;
    for (const std::string& line : Lines(help.out)) {
      if (line.rfind("  -", 0) != 0) continue;
      // The search starts behind the two-space indent, so "  -a,--bb FILE" is cut to "  -a,--bb"
      // and options mentioned in the description are not counted.
      const std::string names = line.substr(0, line.find_first_of(" ", 2));
      for (std::sregex_iterator found(names.begin(), names.end(), option), end; found != end; ++found) {
        ++listed;
        EXPECT_EQ(offered.count((*found)[2].str()), 1u) << command << " " << (*found)[2].str();
      }
    }
    // Help in another layout would match no line and leave the loop with nothing to check; this
    // makes that a failure.
    EXPECT_GT(listed, 2) << help.out;
  }
}

TEST_F(CompletionTest, OutputsAreOfferedByTheirKindWhateverTheCase) {
  for (const char* name : {"a.csv", "B.WAV", "c.edf", "d.Bdf", "e.sr", "notes.txt", "plot.png"}) Write(name, "");
  // A directory is expected under both -o and --plot, whatever its name.
  std::filesystem::create_directory(dir / "runs");
  EXPECT_EQ(Offered({"lumet", "record", "-o", ""}),
            (std::set<std::string>{"a.csv", "B.WAV", "c.edf", "d.Bdf", "e.sr", "runs"}));
  EXPECT_EQ(Offered({"lumet", "record", "--plot", ""}), (std::set<std::string>{"plot.png", "runs"}));
  EXPECT_EQ(Offered({"lumet", "show", "--block-byte-order", ""}), (std::set<std::string>{"big", "little"}));
  EXPECT_EQ(Offered({"lumet", "record", "--stdout-format", ""}), (std::set<std::string>{"csv", "f32"}));
  EXPECT_EQ(Offered({"lumet", "record", "--publish", ""}), (std::set<std::string>{"tcp://", "ipc://"}));
  EXPECT_EQ(Offered({"lumet", "record", "--publish-wait", ""}), std::set<std::string>{});
}

}  // namespace
