// The lumet command as a person runs it: lumet info, and the one-line errors
// with exit code 2 for a broken bundle or a bad command line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>

#include "tests/e2e/e2e_tools.h"
#include "tests/support/run_command.h"
#include "tests/support/test_paths.h"

namespace {

// Each test starts the built lumet program with real arguments and judges it by exit code,
// standard output and standard error. Output that is fully known is compared whole; in the verbose
// report, single lines are looked up with HasLine or by their beginning. Tests that need a link or
// a document create it in the system's temporary folder under a name with the process id, and
// remove it after the runs but before the checks, so a failed check leaves nothing behind.
bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(LumetCommand, InfoSaysInWordsWhatTheHostLearned) {
  CommandResult run = RunLumet({"info"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "bundle: " + BundlePath() +
                         "\n"
                         "name: Wavelore\n"
                         "in a menu: Wavelore\xE2\x80\xA6\n"
                         "version: 1.4\n"
                         "command: Wavelore Settings\xE2\x80\xA6, sends message 16385\n"
                         "alerts: 0\n");
}

TEST(LumetCommand, InfoJsonHoldsTheNumbersAsExchanged) {
  CommandResult run = RunLumet({"info", "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const nlohmann::json answer = nlohmann::json::parse(run.out);
  // The same version as "1.4", as one number: 65540 is 0x00010004, with 1 in the upper half and 4
  // in the lower.
  EXPECT_EQ(answer.at("versionWord"), 65540);
  EXPECT_EQ(answer.at("version"), "1.4");
  EXPECT_EQ(answer.at("name"), "Wavelore");
  EXPECT_EQ(answer.at("commands").at(0).at("message"), 16385);
  EXPECT_EQ(answer.at("commands").at(0).at("hostId"), 23385);
  // Comparing with an empty array also requires the key to be there when nothing was reported.
  EXPECT_EQ(answer.at("alerts"), nlohmann::json::array());
}

TEST(LumetCommand, InfoVerboseReportsWhatTheHostLearned) {
  CommandResult run = RunLumet({"info", "--verbose"}, {"LUMET_CHECK_HANDLES=1"});
  std::vector<std::string> out = Lines(run.out);
  // The first line is read by index below, so the test must stop here if there is no output.
  ASSERT_FALSE(out.empty()) << run.err;
  EXPECT_EQ(out[0], "bundle: " + BundlePath());
  EXPECT_TRUE(HasLine(out, "reference number: 7")) << run.out;
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(HasLine(out, "selector 1: 65540 (0x00010004)")) << run.out;
  EXPECT_TRUE(HasLine(out, "selector 2: 1")) << run.out;
  // For lines of which only the beginning is fixed here.
  auto starts = [&](const std::string& prefix) {
    return std::any_of(out.begin(), out.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
  };
  EXPECT_TRUE(starts("name: ")) << run.out;
  EXPECT_TRUE(starts("name (flags -32768): ")) << run.out;
  EXPECT_NE(run.out.find("\xE2\x80\xA6\n"), std::string::npos) << "the ellipsis in UTF-8: " << run.out;
  EXPECT_TRUE(starts("command: ")) << run.out;
  EXPECT_NE(run.out.find("(host id 23385, extension id 16385, kind 32"), std::string::npos) << run.out;
}

TEST(LumetCommand, BundleOptionChoosesTheBundle) {
  std::filesystem::path elsewhere =
      std::filesystem::temp_directory_path() / ("lumet-elsewhere-" + std::to_string(::getpid()) + ".bundle");
  // A link is enough to give the same bundle a second path. The report must show the path as it
  // was given, not the folder the link leads to.
  std::filesystem::create_directory_symlink(BundlePath(), elsewhere);
  CommandResult run = RunLumet({"info", "--bundle", elsewhere.string()});
  // Removes the link itself; the bundle it points to stays.
  std::filesystem::remove(elsewhere);
  ASSERT_FALSE(Lines(run.out).empty()) << run.err;
  EXPECT_EQ(Lines(run.out)[0], "bundle: " + elsewhere.string());
}

TEST(LumetCommand, MissingBundleIsOneLineAndExitTwo) {
  // The option must work the same after the command and before it.
  for (const auto& args : {std::vector<std::string>{"info", "--bundle", "/nonexistent"},
                           std::vector<std::string>{"--bundle", "/nonexistent", "info"}}) {
    CommandResult run = RunLumet(args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "lumet: cannot load bundle /nonexistent: no such bundle folder\n");
    EXPECT_EQ(run.out, "");
  }
}

TEST(LumetCommand, UnknownFlagIsNamedAndExitTwo) {
  CommandResult run = RunLumet({"info", "--frobnicate"});
  EXPECT_EQ(run.exitCode, 2);
  // One line only: the error must not be followed by the usage text.
  ASSERT_EQ(Lines(run.err).size(), 1u) << run.err;
  EXPECT_EQ(run.err.rfind("lumet: ", 0), 0u);
  EXPECT_NE(run.err.find("--frobnicate"), std::string::npos);
}

TEST(LumetCommand, MissingOrUnknownCommandExitTwo) {
  // Both errors end with the same list, so a new command changes the expectation in one place.
  const std::string listed = ": eval, info, record, settings, show (lumet --help says what each does)\n";
  const struct {
    std::vector<std::string> arguments;
    std::string err;
  } cases[] = {
      {{}, "lumet: give a command" + listed},
      {{"nosuch"}, "lumet: nosuch is not a command" + listed},
  };
  for (const auto& c : cases) {
    CommandResult run = RunLumet(c.arguments);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, c.err);
  }
}

// A file name is outside text: its control characters reach the terminal as \xHH.
TEST(LumetCommand, FileNamesInMessagesAreShownEscaped) {
  // The literal is split before the b because a hexadecimal escape takes in all hex digits that
  // follow, and b is one: written together, \x07b would be a single escape.
  const std::string name =
      "/nonexistent/a\x1b]0;pwned\x07"
      "b";
  const std::string shown = "/nonexistent/a\\x1b]0;pwned\\x07b";
  // The name reaches an error message by three routes: as a document, as a bundle and as an event
  // script. Each must escape it.
  const struct {
    std::vector<std::string> arguments;
    std::string err;
  } cases[] = {
      {{"show", "-d", name}, "lumet: cannot open document " + shown + ": No such file or directory\n"},
      {{"info", "--bundle", name}, "lumet: cannot load bundle " + shown + ": no such bundle folder\n"},
      {{"settings", "--headless", "--events", name},
       "lumet: --events: cannot read the script " + shown + ": No such file or directory\n"},
  };
  for (const auto& c : cases) {
    CommandResult run = RunLumet(c.arguments);
    EXPECT_EQ(run.exitCode, 2) << c.arguments[0];
    EXPECT_EQ(run.err, c.err);
  }
}

// The project's version as the top CMakeLists.txt declares it, and the
// checkout's description as git gives it now (empty outside a checkout).
std::string DeclaredVersion() {
  // If the file cannot be opened, the text stays empty, nothing matches and the result is an empty
  // string, which the caller must check.
  std::ifstream in(TestSourceDir() + "/../CMakeLists.txt");
  // Stream buffer iterators keep the white space. The extra parentheses round the first argument
  // stop the line from being read as a function declaration.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::smatch found;
  return std::regex_search(text, found, std::regex("project\\(Wavelore VERSION ([0-9.]+)")) ? found[1].str() : "";
}

TEST(LumetCommand, VersionIsTheProjectsAndTheCheckoutsDescription) {
  const std::string version = DeclaredVersion();
  // An empty version would otherwise go unnoticed into the expected output and the pattern below.
  ASSERT_FALSE(version.empty());
  const CommandResult run = RunLumet({"--version"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::string source = TestSourceDir() + "/..";
  // In a linked worktree .git is a file rather than a folder, so only its existence is asked for.
  if (!std::filesystem::exists(source + "/.git")) {
    EXPECT_EQ(run.out, "lumet " + version + "\n");
    return;
  }
  // The description names a commit of this checkout ("d0de484", "v1.0-3-gd0de484"),
  // "-dirty" when files had changed; it may be older than the checkout's head,
  // since the tests run the lumet last built.
  std::smatch found;
  // The optional part up to "-g" skips a tag and commit count, so "v1.0-3-gd0de484" leaves
  // "d0de484" as the first group, just as a bare hash does.
  ASSERT_TRUE(
      std::regex_match(run.out, found, std::regex("lumet " + version + R"( \((?:.*-g)?([0-9a-f]{7,})(-dirty)?\)\n)")))
      << run.out;
  // cat-file -e prints nothing and answers by exit code; the suffix ^{commit} makes it fail for an
  // object that does not lead to a commit.
  const CommandResult git =
      RunCommand(ProgramPath("git"), {"-C", source, "cat-file", "-e", found[1].str() + "^{commit}"});
  EXPECT_EQ(git.exitCode, 0) << found[1].str() << " is no commit of " << source << ": " << git.err;
}

// Help is a successful answer, so it exits with 0, unlike a missing command, which exits with 2.
TEST(LumetCommand, HelpExitsZero) {
  CommandResult top = RunLumet({"--help"});
  EXPECT_EQ(top.exitCode, 0);
  EXPECT_NE(top.out.find("info"), std::string::npos);
  CommandResult info = RunLumet({"info", "--help"});
  EXPECT_EQ(info.exitCode, 0);
  EXPECT_NE(info.out.find("--bundle"), std::string::npos);
}

}  // namespace

TEST(LumetCommand, InfoTakesADocument) {
  std::filesystem::path document =
      std::filesystem::temp_directory_path() / ("lumet-info-" + std::to_string(::getpid()) + ".json");
  {
    // The inner block closes the stream, so the document is completely written before lumet reads
    // it.
    std::ofstream out(document);
    out << R"({"lumetDocument": 1, "host": {"channelCount": 8, "listSeparator": ";", "decimalSeparator": ",", "rateIndex": 10}})";
  }
  CommandResult run = RunLumet({"info", "-d", document.string()});
  // The same path with a suffix gives a document that does not exist, which must end in a one-line
  // error instead of a report from defaults.
  CommandResult missing = RunLumet({"info", "-d", document.string() + ".absent"});
  std::filesystem::remove(document);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(HasLine(Lines(run.out), "name: Wavelore")) << run.out;
  EXPECT_NE(missing.exitCode, 0);
  EXPECT_EQ(Lines(missing.err).size(), 1u) << missing.err;
}
