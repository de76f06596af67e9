// lumet settings as a person runs it: the dialog of a document's instance
// driven headless by an event script, the document saved on OK and left alone
// otherwise, the exit codes, and a recording that follows what the dialog showed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "extension/settings/local_data.h"
#include "host/documents/document.h"
#include "host/documents/session.h"
#include "host/drawing/channel_colours.h"
#include "tests/support/roman_text.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir_fixture.h"
#include "tests/support/test_paths.h"
#include "toolbox/event_script.h"
#include "toolbox/framebuffer.h"
#include "toolbox/presenter.h"
#include "toolbox/quickdraw.h"

namespace {

// Reads in binary so that comparisons hold byte for byte. A file that cannot be opened gives an
// empty string, not an error.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Channel n's formula in a document's stored (compact, native order) block.
std::string StoredFormula(const std::string& documentPath, int n) {
  const lumet::HostDocument document = lumet::ReadDocument(documentPath);
  if (!document.settingsBlock) return "(no block)";
  const std::vector<uint8_t>& block = document.settingsBlock->bytes;
  // Entries vary in length, so channel n is reached only by walking from the first entry, at
  // offset 10. In each, byte 14 is the length of the units, and the formula's length byte follows
  // their text. With units of 1 byte and a formula of 8, the first entry has its formula length at
  // 10 + 15 + 1 = 26, its text from 27, and the next entry starts at 35.
  size_t at = 10;
  // 16 bytes is the smallest entry: 14 fixed bytes and two length bytes of empty texts.
  for (int k = 1; k <= 32 && at + 16 <= block.size(); ++k) {
    const size_t units = block[at + 14];
    const size_t formula = at + 15 + units;
    if (k == n) return std::string(reinterpret_cast<const char*>(&block[formula + 1]), block[formula]);
    at = formula + 1 + block[formula];
  }
  return "(no entry)";
}

class SettingsCommand : public TempDirFixture {
 protected:
  CommandResult Settings(const std::string& script, std::vector<std::string> arguments = {}) {
    // The temporary stream closes at the end of this statement, so the script is on disk before
    // the command starts. Each call replaces the script of the one before.
    std::ofstream(PathOf("script.txt")) << script;
    std::vector<std::string> all{"settings",           "--headless",     "--events",
                                 PathOf("script.txt"), "--snapshot-dir", dir.string()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return RunLumet(all);
  }
  std::string Document() { return PathOf("doc.json"); }
};

TEST_F(SettingsCommand, OkSavesANewDocumentAndCancelLeavesItByteForByte) {
  // The opened dialog has the whole formula selected: "key right" drops the selection, so "+t" is
  // appended to the default formula instead of replacing it.
  CommandResult ok = Settings("key right\ntype +t\nclick 1\nexpect ended 1\n", {"-d", Document(), "--channels", "4"});
  ASSERT_EQ(ok.exitCode, 0) << ok.err;
  EXPECT_EQ(ok.out, "settings: saved " + Document() + "\n");
  // The block holds text in Mac OS Roman, where π is a single byte, so the expected UTF-8 text is
  // converted first.
  EXPECT_EQ(StoredFormula(Document(), 1), Roman("sin(π*t)+t"));
  EXPECT_EQ(lumet::ReadDocument(Document()).settings.channelCount, 4);

  const std::string saved = Contents(Document());
  // Edits channel 2 and switches it on before cancelling, so there are real changes to throw away.
  CommandResult cancel = Settings("key 2 cmd\ntype 7\nclick 9\nclick 2\nexpect ended 2\n", {"-d", Document()});
  ASSERT_EQ(cancel.exitCode, 0) << cancel.err;
  EXPECT_EQ(cancel.out, "settings: cancelled, " + Document() + " unchanged\n");
  EXPECT_EQ(Contents(Document()), saved);

  // The settings command's way in saves the same way.
  CommandResult command = Settings("key 3 cmd\ntype t\nclick 1\n", {"-d", Document(), "--command"});
  ASSERT_EQ(command.exitCode, 0) << command.err;
  EXPECT_EQ(StoredFormula(Document(), 3), "t");
  // Channel 1 is checked again because saving channel 3 rewrites the block that holds both.
  EXPECT_EQ(StoredFormula(Document(), 1), Roman("sin(π*t)+t"));
}

TEST_F(SettingsCommand, WithoutADocumentNothingIsSaved) {
  CommandResult ok = Settings("click 1\n");
  ASSERT_EQ(ok.exitCode, 0) << ok.err;
  EXPECT_EQ(ok.out, "settings: nothing saved (no -d)\n");
}

TEST_F(SettingsCommand, ExitCodesOfScriptsAndUsage) {
  std::ofstream(PathOf("other.json")) << "{ not a document";
  const std::string script = PathOf("script.txt");
  // A script that runs but fails an expectation, or ends with the dialog open, gives 1. A script,
  // snapshot name or document that cannot be used gives 2. Control bytes of a script come back
  // escaped in the message.
  struct Case {
    std::string script;
    std::vector<std::string> arguments;
    int exitCode;
    std::string error;  // a line standard error holds
  } cases[] = {
      {"expect value 29 2\nclick 1\n", {}, 1, "script line 1: expected value 2 of item 29, got 1"},
      {"expect text 9 \"\x1b]0;pwned\x07\"\nclick 1\n",
       {},
       1,
       "script line 1: expected text \"\\x1b]0;pwned\\x07\" of item 9"},
      {"click 9\n", {}, 1, "script line 1: script ended with the dialog open"},
      {"click 2\nclick 9\n", {}, 1, "script line 2: expected the dialog open, got it closed by item 2"},
      {"snapshot doc.json\nclick 2\n", {"-d", Document()}, 2, "is the same file as the document"},
      {"snapshot script.txt\nclick 2\n", {}, 2, "is the same file as the script"},
      {"click 2\n", {"-d", PathOf("other.json")}, 2, "lumet: "},
      {"bogus line\n", {}, 2, "script line 1:"},
      {"snapshot \"x.png\"\nclick 2\n", {}, 2, "script line 1: snapshot takes one file name, without quotes"},
      {"\xEF\xBB\xBFsnapshot marked.png\nclick 2\n", {}, 0, ""},
  };
  for (const Case& c : cases) {
    CommandResult result = Settings(c.script, c.arguments);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.script << result.err;
    // An empty error is found in any text, so the last case rests on its exit code and on the
    // snapshot checked below.
    EXPECT_NE(result.err.find(c.error), std::string::npos) << c.script << result.err;
  }
  EXPECT_TRUE(std::filesystem::exists(PathOf("marked.png"))) << "a script's byte-order mark is skipped";
  EXPECT_FALSE(std::filesystem::exists(PathOf("\""))) << "a snapshot's name is never a quote";
  EXPECT_EQ(Contents(PathOf("other.json")), "{ not a document") << "an unreadable document is never written";
  // The one case that names this document is refused for its snapshot name, so nothing may have
  // created it.
  EXPECT_FALSE(std::filesystem::exists(Document()));

  // Calls RunLumet directly, since Settings would add the --events that has to be absent here.
  CommandResult headless = RunLumet({"settings", "--headless"});
  EXPECT_EQ(headless.exitCode, 2);
  EXPECT_EQ(headless.err, "lumet: --headless needs --events SCRIPT\n");
  // Both display variables are emptied so that the result is the same on a machine with a desktop.
  CommandResult noDisplay = RunLumet({"settings", "-d", Document()}, {"DISPLAY=", "WAYLAND_DISPLAY="});
  EXPECT_EQ(noDisplay.exitCode, 2);
  EXPECT_EQ(noDisplay.err, "lumet: no display: give --events SCRIPT to run headless\n");
  EXPECT_FALSE(std::filesystem::exists(Document()));
}

// A signal while the dialog is open ends the command with 128 + its number; the
// document is as it was, and no temporary file is left beside it.
TEST_F(SettingsCommand, SignalsLeaveTheDocumentUntouched) {
  ASSERT_EQ(Settings("click 1\n", {"-d", Document()}).exitCode, 0);
  const std::string saved = Contents(Document());
  // The typed edit leaves an unsaved change pending when the signal arrives. Were the waits to run
  // out first, the final click on OK would save it and the checks below would fail.
  std::string waiting = "key right\ntype +1\n";
  for (int i = 0; i < 300; ++i) waiting += "wait 32767\n";  // far longer than the test waits
  std::ofstream(PathOf("script.txt")) << waiting << "click 1\n";
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    // The test needs the process id of a command that is still running, so it starts the child
    // itself.
    const pid_t child = fork();
    if (child == 0) {
      const int devNull = open("/dev/null", O_WRONLY);
      dup2(devNull, 1);
      dup2(devNull, 2);
      const std::string lumet = LumetExecutable(), script = PathOf("script.txt"), document = Document();
      execl(lumet.c_str(), lumet.c_str(), "settings", "--headless", "--events", script.c_str(), "-d", document.c_str(),
            nullptr);
      // Reached only if execl fails. _exit keeps the child from running the test program's own
      // exit handlers, and 127 matches none of the expected codes.
      _exit(127);
    }
    // Gives the child time to start and open its dialog before the signal.
    usleep(700000);
    kill(child, signal);
    int status = 0;
    waitpid(child, &status, 0);
    // A process killed by the signal's default action fails here: the command has to catch the
    // signal and exit by itself, with 130 for SIGINT, 143 for SIGTERM and 129 for SIGHUP.
    ASSERT_TRUE(WIFEXITED(status)) << signal;
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
    EXPECT_EQ(Contents(Document()), saved);
  }
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename().string().rfind(".lumet-", 0), std::string::npos) << entry.path();
}

// The instance's preview mapping after a dialog run on the document (cancelled),
// in the same host and bundle the command uses.
struct PreviewMapping {
  // Pixel x is the sample number times xScale plus xOrigin; pixel y is the converter value times
  // yScale plus yOrigin.
  double xScale, xOrigin, yScale, yOrigin;
};
PreviewMapping MappingOf(const std::string& documentPath) {
  lumet::SessionOptions options;
  options.bundlePath = BundlePath();
  options.documentPath = documentPath;
  std::unique_ptr<lumet::Session> session = lumet::OpenSession(options);
  toolbox::EventScript script;
  std::string error;
  EXPECT_TRUE(script.Parse("wait 2\nclick 2\n", &error)) << error;
  toolbox::StartHeadlessSession(&script);
  OpenSettingsBlock block{session->instance(), 1};
  // Returns once the script has closed the dialog; by then the preview has left its mapping in the
  // instance's data.
  session->host().Call(16, &block);
  toolbox::EndSession();
  // The data belongs to the session's instance, so the four numbers are copied out before the
  // session ends with this function.
  const LocalDataType& data = **reinterpret_cast<InstanceHandle>(session->instance());
  return {data.xScale, data.xOrigin, data.yScale, data.yOrigin};
}

// What the dialog showed is what the next recording holds: with "show sampled"
// on, a span and rate with one drawn point per sample (0.1 s at 1 k/s), every
// recorded value mapped through the preview's mapping lies on the sampled curve.
TEST_F(SettingsCommand, ARecordingAfterOkFollowsTheSampledCurve) {
  // Typing replaces the selected formula. The wait outlasts the two quiet seconds after which the
  // preview follows typing, and the snapshot has to come before the click that closes the dialog.
  CommandResult settings = Settings(
      "type sin(2*π*10*t)*0.8\npopup 5 4\npopup-at 738 358 1\nwait 130\nsnapshot shown.png\nclick 1\nexpect ended 1\n",
      {"-d", Document()});
  ASSERT_EQ(settings.exitCode, 0) << settings.err;
  CommandResult record =
      RunLumet({"record", "-d", Document(), "--raw", "--seconds", "0.1", "-o", PathOf("run.csv"), "--quiet"});
  ASSERT_EQ(record.exitCode, 0) << record.err;

  // Taken from a second dialog on the saved document, whose rate, span and range are those of the
  // snapshot.
  const PreviewMapping mapping = MappingOf(Document());
  toolbox::Framebuffer shown;
  ASSERT_TRUE(toolbox::ReadPng(PathOf("shown.png"), shown));
  // With sampling shown the continuous curve is black, so this colour in the plot marks the
  // sampled one.
  const uint32_t colour = toolbox::PixelFromColour(lumet::ChannelColour(101));
  std::istringstream rows(Contents(PathOf("run.csv")));
  std::string line;
  std::getline(rows, line);
  // Confirms that the values are in converter units, which the mapping expects, and takes the
  // header off before the samples are counted.
  ASSERT_EQ(line, "time (s),ch1 (converter)");
  int k = 0;
  for (; std::getline(rows, line); ++k) {
    const double value = std::stod(line.substr(line.find(',') + 1));
    const int x = int(std::lround(k * mapping.xScale + mapping.xOrigin));
    const int y = int(std::lround(value * mapping.yScale + mapping.yOrigin));
    bool onCurve = false;
    // One pixel either way allows for rounding. Contains comes first so that At is not asked for a
    // pixel outside the picture.
    for (int dy = -1; dy <= 1; ++dy) onCurve |= shown.Contains(x, y + dy) && shown.At(x, y + dy) == colour;
    EXPECT_TRUE(onCurve) << "sample " << k << " value " << value << " at " << x << "," << y;
  }
  // Without this count a CSV with no rows would pass the loop.
  EXPECT_EQ(k, 100);
  // 0.1 s at 1000 samples a second is 100 samples over a plot 450 pixels wide, or 4.5 pixels a
  // sample.
  EXPECT_NEAR(mapping.xScale, 450.0 / 100, 1e-9) << "one drawn point per sample";
}

}  // namespace
