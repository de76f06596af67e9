// One exit code for each kind of failure, the same in every command: 0 for
// success (and a live run ended by Ctrl-C), 1 when the run failed, 2 for bad
// usage or an unusable input, 128 + N when signal N stopped the run (a live
// run keeping its rows, and saying so).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_dir_fixture.h"
#include "tests/support/test_paths.h"

namespace {

// Runs a table of shell lines against the built command, each in the same temporary folder of
// prepared good and bad inputs, and compares the exit status with the expected code. Shell wraps a
// line so that bash can run it and sends standard error to err.txt, and Errors reads that file
// back. Each run overwrites err.txt, so it has to be read before the next line starts. Signal
// cases go through Stopped, which builds a line that starts the command in the background and
// reports how it ended.
class ExitCodes : public TempDirFixture {
 protected:
  void SetUp() override {
    TempDirFixture::SetUp();
    std::ofstream(PathOf("good.json")) << R"({"lumetDocument": 1, "host": {"channelCount": 4}})";
    // This is well-formed JSON, but the misspelt key makes it an unusable document.
    std::ofstream(PathOf("bad.json")) << R"({"lumetDocument": 1, "host": {"chanelCount": 4}})";
    // The 100000 nested arrays go far past the limit of 64 levels, so the reader has to refuse the
    // document by depth.
    std::ofstream(PathOf("deep.json")) << "{\"lumetDocument\": " << std::string(100000, '[') << std::string(100000, ']')
                                       << "}";
    std::filesystem::create_directory(PathOf("folder"));
    // Nothing ever writes to this pipe, so a command that simply opened it for reading would hang.
    // The rows that name it expect a prompt refusal.
    ASSERT_EQ(::mkfifo(PathOf("fifo").c_str(), 0600), 0);
    std::ofstream(PathOf("ok.txt")) << "click 1\n";
    std::ofstream(PathOf("cancel.txt")) << "click 2\n";
    std::ofstream(PathOf("fails.txt")) << "expect text 9 \"not this\"\nclick 1\n";
    std::ofstream(PathOf("malformed.txt")) << "expect text 9 \"unterminated\nclick 1\n";
    std::string waits;
    // The waits keep the dialog's script running until the signal arrives.
    for (int i = 0; i < 100; ++i) waits += "wait 32767\n";
    std::ofstream(PathOf("waits.txt")) << waits << "click 1\n";
  }

  // Runs a shell line in the folder ("lumet" stands for the built command, $L
  // for its path) and answers its exit status; standard error goes to err.txt.
  int Shell(const std::string& line) const {
    // The redirection at the end belongs to the last command of the line. That is why Stopped,
    // whose command runs in the background, carries one of its own.
    const std::string command = "cd '" + dir.string() + "' && L='" + LumetExecutable() +
                                "'; lumet() { \"$L\" \"$@\"; }; " + line + " 2>err.txt";
    std::string quoted;
    // The whole command goes inside single quotes, so each quote in it is closed, escaped and
    // reopened: 'sin(' becomes '\''sin('\''.
    for (char c : command) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    // Standard output is discarded for the shell as a whole, but a redirection within the line,
    // such as >/dev/full, still takes precedence. The answer -1 means that the shell did not exit
    // normally, and it matches no row.
    const int status = std::system(("bash -c '" + quoted + "' >/dev/null").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Errors() const {
    std::ifstream in(PathOf("err.txt"));
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

// lumet ARGUMENTS stopped by a signal a second after it started: the command
// itself in the background (no shell around it, which would take the signal),
// with job control, which keeps SIGINT from being ignored there. The braces
// give it the standard error of the whole line, the shell's notice of the
// job's end none.
std::string Stopped(const std::string& arguments, const char* signal) {
  return "set -m; { \"$L\" " + arguments + " & sleep 1; kill -" + signal + " $!; wait $! 2>/dev/null; }";
}

struct Case {
  const char* kind;
  std::string line;
  int exitCode;
  std::string message = "";  // when given, all that standard error holds
  std::string start = "";    // when given, standard error is one line that starts so
};

// The formula is given, so no notice of formulas not recorded joins the stop line.
const std::string Live = "record --live --seconds 100 --quiet --formula 1=t -o live.csv";
const std::string Waiting = "settings --headless --events waits.txt -d doc.json";
const std::string TooDeep = "lumet: cannot read document deep.json: nested deeper than 64 levels";

const Case Cases[] = {
    // record
    {"success", "lumet record --rows 10 --quiet -o ok.csv", 0},
    {"success", "lumet record -d good.json --rows 10 --quiet -o ok.csv", 0},
    {"success: Ctrl-C ends a live run", Stopped(Live, "INT"), 0},
    {"write error", "lumet record --rows 10 --quiet -o - >/dev/full", 1},
    {"usage", "lumet record --bogus", 2},
    {"usage", "lumet record --rows 10 -o r.txt", 2},
    {"usage", "lumet record --rows 10 --range 1=99", 2},
    {"usage", "lumet record --rows 10 --channels 0", 2},
    {"usage", "lumet record --rows 10 --formula 9=t --channels 4", 2},
    {"usage", "lumet record --seconds inf", 2, "lumet: --seconds: a duration is a positive number of seconds, not inf"},
    {"usage", "lumet record --seconds 0", 2, "lumet: --seconds: a duration is a positive number of seconds, not 0"},
    {"usage", "lumet record --seconds 1e300", 2, "lumet: too long: a run holds at most 2147483647 rows"},
    {"usage", "lumet record --rows 0", 2, "lumet: --rows: Value 0 not in range 1 to 2147483647"},
    {"usage", "lumet record --seconds 10 --rows 10", 2},
    {"document", "lumet record -d bad.json --rows 10", 2},
    {"document", "lumet record -d deep.json --rows 10", 2, TooDeep},
    {"document", "lumet record -d absent.json --rows 10", 2},
    {"block", "lumet record --block folder --rows 10", 2},
    {"formula", "lumet record --rows 10 --formula '1=sin('", 2},
    {"bundle", "lumet record --bundle folder --rows 10", 2},
    {"success: Ctrl-C ends a run until stopped", Stopped("record --live --continuous --quiet -o live.edf", "INT"), 0},
    {"usage", "lumet record --continuous --quiet", 2, "lumet: --continuous records a live run: give --live too"},
    {"usage", "lumet record --live --continuous --seconds 2", 2,
     "lumet: --continuous records until it is stopped: give no --seconds or --rows"},
    {"nothing to record", "lumet record --rows 10 --off 1 -o r.csv", 2,
     "lumet: no channel is switched on: nothing to record"},
    // a live run stopped by a signal other than Ctrl-C keeps its rows and says so
    {"signal", Stopped(Live, "TERM"), 128 + 15, "", "lumet: stopped by SIGTERM after "},
    {"signal", Stopped(Live, "HUP"), 128 + 1, "", "lumet: stopped by SIGHUP after "},
    // eval
    {"success", "lumet eval 'sin(t)' 0 1", 0},
    {"formula", "lumet eval 'sin('", 1},
    {"formula", "lumet eval \"$(printf 't+%.0s' {1..128})t\"", 1, "lumet: the formula is longer than 255 characters"},
    {"formula", "lumet eval 't+\u65e5'", 1, "lumet: the formula is not UTF-8 text that Mac OS Roman can hold"},
    {"write error", "lumet eval t 1 >/dev/full", 1},
    {"usage", "lumet eval --bogus t", 2},
    {"usage", "lumet eval t abc", 2},
    // show
    {"success", "lumet show -d good.json", 0},
    {"write error", "lumet show >/dev/full", 1},
    {"usage", "lumet show --bogus", 2},
    {"document", "lumet show -d bad.json", 2},
    {"document", "lumet show -d deep.json", 2, TooDeep},
    {"document", "lumet show -d folder", 2},
    {"block", "lumet show --block fifo", 2},
    {"bundle", "lumet show --bundle folder", 2},
    // info
    {"success", "lumet info -d good.json", 0},
    {"write error", "lumet info >/dev/full", 1},
    {"usage", "lumet info --bogus", 2},
    {"document", "lumet info -d bad.json", 2},
    {"document", "lumet info -d deep.json", 2, TooDeep},
    {"block", "lumet info --block absent.bin", 2},
    // settings
    {"success", "lumet settings --headless --events ok.txt -d doc.json", 0},
    {"success", "lumet settings --headless --events cancel.txt -d good.json", 0},
    {"success", "lumet settings --headless --events - <ok.txt", 0},
    {"check failed", "lumet settings --headless --events fails.txt", 1},
    {"write error", "lumet settings --headless --events ok.txt >/dev/full", 1},
    {"usage", "lumet settings --headless", 2},
    {"usage", "lumet settings --bogus", 2},
    {"document", "lumet settings --headless --events ok.txt -d bad.json", 2},
    {"document", "lumet settings --headless --events ok.txt -d deep.json", 2, TooDeep},
    {"script", "lumet settings --headless --events malformed.txt", 2,
     "lumet: script line 1: the quoted text has no closing \""},
    {"script", "lumet settings --headless --events absent.txt", 2},
    {"script", "lumet settings --headless --events fifo", 2,
     "lumet: --events: cannot read the script fifo: it is not a regular file"},
    {"script", "lumet settings --headless --events /dev/zero", 2,
     "lumet: --events: cannot read the script /dev/zero: it is not a regular file"},
    {"script", "lumet settings --headless --events - </dev/zero", 2,
     "lumet: --events: cannot read the script standard input: larger than 1 MiB"},
    {"usage", "lumet settings --headless --events ok.txt --snapshot-dir ok.txt/shots", 2,
     "lumet: --snapshot-dir: cannot make the folder ok.txt/shots: Not a directory"},
    {"signal", Stopped(Waiting, "TERM"), 128 + 15},
    // help, whose write is checked as any other
    {"success", "lumet --help", 0},
    {"success", "lumet record --help", 0},
    {"write error", "lumet --help >/dev/full", 1},
    {"write error", "lumet settings --help >/dev/full", 1},
    {"usage", "lumet", 2},
    {"usage", "lumet nosuch", 2},
};

TEST_F(ExitCodes, EachKindOfFailureHasItsCodeInEveryCommand) {
  for (const Case& c : Cases) {
    const int exitCode = Shell(c.line);
    const std::string errors = Errors();
    EXPECT_EQ(exitCode, c.exitCode) << c.kind << ": " << c.line << "\n" << errors;
    if (!c.message.empty()) {
      EXPECT_EQ(errors, c.message + "\n") << c.line;
    }
    if (!c.start.empty()) {
      EXPECT_EQ(errors.rfind(c.start, 0), 0u) << c.line << "\n" << errors;
      EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << c.line << "\n" << errors;
    }
  }
}

}  // namespace
