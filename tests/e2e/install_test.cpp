// The installed lumet: cmake --install into a prefix, the prefix moved, and the
// installed command run from another folder; no installed file names the build tree.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tests/e2e/e2e_tools.h"
#include "tests/support/run_command.h"
#include "tests/support/test_paths.h"

namespace {

namespace fs = std::filesystem;

// Installs the built program with cmake under a temporary folder, renames the prefix, and then
// checks everything at the new place, so that a path fixed at install time would show up as a
// failure. The fixture gives the test a fresh folder and deletes it afterwards, also when an
// ASSERT has ended the test early. The install and the rename must come first, because each later
// step reads or runs files from the moved prefix.
class InstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time apart; what an earlier process
    // with the same id left is removed before use.
    folder_ = fs::temp_directory_path() / ("wavelore-install-" + std::to_string(getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "elsewhere");
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_;
};

TEST_F(InstallTest, MovedPrefixRunsFromAnotherFolderAndNamesNoBuildPath) {
  // Canonical, with links and dots resolved, since this same string is searched for in the
  // installed files at the end.
  const std::string build = fs::canonical(fs::path(LumetBinDir()).parent_path()).string();
  const fs::path first = folder_ / "prefix";
  const CommandResult installed = RunCommand(ProgramPath("cmake"), {"--install", build, "--prefix", first.string()});
  ASSERT_EQ(installed.exitCode, 0) << installed.out << installed.err;
  const fs::path prefix = folder_ / "moved";
  // Both names lie in folder_, so a plain rename does; afterwards nothing exists at the path cmake
  // was given.
  fs::rename(first, prefix);

  for (const char* file : {"bin/lumet", "lib/lumet/liblumet.so", "lib/lumet/libtoolbox.so", "lib/lumet/lumet.rsrc",
                           "lib/lumet/Wavelore.bundle/Contents/Linux/wavelore.so",
                           "lib/lumet/Wavelore.bundle/Contents/Resources/wavelore.rsrc", "share/man/man1/lumet.1",
                           "share/bash-completion/completions/lumet"}) {
    EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
  }

  // The manual page, uncompressed, as man shows it: every section.
  EXPECT_EQ(FileContents((prefix / "share/man/man1/lumet.1").string()).rfind(".\\\"", 0), 0u) << "lumet.1 is roff text";
  const CommandResult manual =
      RunCommand(ProgramPath("man"), {"-l", (prefix / "share/man/man1/lumet.1").string()}, {"MANWIDTH=100"});
  ASSERT_EQ(manual.exitCode, 0) << manual.err;
  // Whole lines are compared below, so a heading counts only when it stands alone and unindented,
  // not as a word within a sentence.
  const std::vector<std::string> shown = Lines(manual.out);
  for (const char* section :
       {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "COMMANDS", "FORMULAS", "THE SETTINGS DIALOG", "JSON OUTPUT",
        "EXIT STATUS", "ENVIRONMENT", "FILES", "EXAMPLES"}) {
    EXPECT_NE(std::find(shown.begin(), shown.end(), section), shown.end()) << section << " in\n" << manual.out;
  }
  EXPECT_NE(manual.out.find("gamma(x)"), std::string::npos) << "the formula reference";
  EXPECT_NE(manual.out.find("Ctrl+A"), std::string::npos) << "the dialog's keys";

  // The completion file completes lumet's commands once bash reads it.
  const CommandResult completion = RunCommand(
      "/bin/bash", {"-c", "source '" + (prefix / "share/bash-completion/completions/lumet").string() +
                              "' && COMP_WORDS=(lumet rec) && COMP_CWORD=1 && _lumet && echo \"${COMPREPLY[*]}\""});
  EXPECT_EQ(completion.out, "record\n") << completion.err;

  // Run from another folder, with nothing pointing at the build tree.
  const fs::path elsewhere = folder_ / "elsewhere";
  const CommandResult run =
      RunCommand("/bin/sh", {"-c", "cd '" + elsewhere.string() + "' && '" + (prefix / "bin/lumet").string() +
                                       "' record --rows 10 --formula 1=t -o run.csv"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  std::ifstream csv(elsewhere / "run.csv");
  int lines = 0;
  for (std::string line; std::getline(csv, line);) ++lines;
  // The header and the 10 rows; the relative output name puts the file in the folder the shell
  // changed to.
  EXPECT_EQ(lines, 11);

  // --bundle still names another bundle.
  const CommandResult other =
      RunCommand((prefix / "bin/lumet").string(), {"--bundle", (folder_ / "nowhere.bundle").string(), "info"});
  EXPECT_NE(other.exitCode, 0);
  EXPECT_NE(other.err.find("nowhere.bundle"), std::string::npos) << other.err;

  // No run path, and no text at all, in any installed file names the build tree.
  for (const auto& entry : fs::recursive_directory_iterator(prefix)) {
    if (!entry.is_regular_file()) continue;
    const std::string path = entry.path().string();
    // With -a the whole file is scanned, not only its loaded sections.
    const CommandResult strings = RunCommand(ProgramPath("strings"), {"-a", path});
    EXPECT_EQ(strings.out.find(build), std::string::npos) << path << " names " << build;
    const CommandResult dynamic = RunCommand(ProgramPath("readelf"), {"-d", path});
    for (const std::string& line : Lines(dynamic.out)) {
      // Matches both RPATH and RUNPATH entries. The loader replaces $ORIGIN with the folder of the
      // file itself, which is why such an entry survives the move; a file with no entry passes.
      if (line.find("PATH") == std::string::npos) continue;
      EXPECT_NE(line.find("$ORIGIN"), std::string::npos) << path << ": " << line;
      EXPECT_EQ(line.find(build), std::string::npos) << path << ": " << line;
    }
  }
}

}  // namespace
