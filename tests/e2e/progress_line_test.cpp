// lumet record's progress bar as a person sees it in a terminal: the command
// runs on a pseudo-terminal, and what it wrote is played into a small screen.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/run_command.h"
#include "tests/support/temp_dir_fixture.h"
#include "tests/support/test_paths.h"

namespace {

struct TerminalRun {
  int exitCode = -1;
  std::string bytes;  // everything the terminal received
};

// Runs lumet with standard input, output and error on one pseudo-terminal.
TerminalRun RunOnTerminal(const std::vector<std::string>& arguments) {
  TerminalRun run;
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return run;
  const std::string slaveName = ptsname(master);
  const pid_t child = fork();
  if (child == 0) {
    setsid();
    const int slave = open(slaveName.c_str(), O_RDWR);
    if (slave < 0) _exit(127);
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(slave, 2);
    close(master);
    std::vector<std::string> words{LumetExecutable()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got > 0) {
      run.bytes.append(buffer, size_t(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // EIO once the command and its terminal are gone
    }
  }
  close(master);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  return run;
}

// The lines a terminal shows for these bytes: carriage return, line feed,
// the erase to the line's end (ESC [ K) and text written over text.
std::vector<std::string> Screen(const std::string& bytes) {
  std::vector<std::string> lines(1);
  size_t column = 0;
  for (size_t at = 0; at < bytes.size(); ++at) {
    const char c = bytes[at];
    std::string& line = lines.back();
    if (c == '\r') {
      column = 0;
    } else if (c == '\n') {
      lines.emplace_back();
      column = 0;
    } else if (c == '\033' && bytes.compare(at, 3, "\033[K") == 0) {
      line.resize(std::min(line.size(), column));
      at += 2;
    } else {
      if (line.size() <= column) line.resize(column + 1, ' ');
      line[column++] = c;
    }
  }
  for (std::string& line : lines) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

class ProgressLineTest : public TempDirFixture {};

TEST_F(ProgressLineTest, TheBarIsClearedBeforeTheSummaryOnATerminal) {
  const std::string output = PathOf("run.wav");
  const TerminalRun run = RunOnTerminal({"record", "--rows", "8000", "-o", output});
  ASSERT_EQ(run.exitCode, 0) << run.bytes;
  EXPECT_NE(run.bytes.find("] 100% 8000/8000 rows"), std::string::npos) << "the bar was drawn: " << run.bytes;
  // The default channel's formula is not handed over: its notice follows on a line of its own.
  const std::vector<std::string> expected{
      "recorded 8000 rows of 1 channel at 2 k/s to " + output,
      "lumet: no formula recorded for ch1: give it with --formula, or tick \"Send formulas to host\" in the settings"};
  EXPECT_EQ(Screen(run.bytes), expected) << run.bytes;
}

TEST_F(ProgressLineTest, NoBarWhereStandardErrorIsNoTerminal) {
  const CommandResult run = RunLumet({"record", "--rows", "8000", "--formula", "1=t", "-o", PathOf("run.wav")});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "recorded 8000 rows of 1 channel at 2 k/s to " + PathOf("run.wav") + "\n");
}

TEST_F(ProgressLineTest, TheSummaryOfALiveRunEndsWithItsLargestLag) {
  const CommandResult run =
      RunLumet({"record", "--live", "--rows", "2000", "--rate", "10000", "-o", PathOf("live.wav")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string start =
      "recorded 2000 rows of 1 channel at 10 k/s to " + PathOf("live.wav") + "; the largest lag was ";
  ASSERT_EQ(run.out.substr(0, start.size()), start) << run.out;
  std::smatch lag;
  const std::string end = run.out.substr(start.size());
  ASSERT_TRUE(std::regex_match(end, lag, std::regex("([0-9]+) rows? \\(([0-9]+) ms\\)\n"))) << run.out;
  // More than a tick passes between two calls, so rows are due that are not yet sampled.
  const long long rows = std::stoll(lag[1]);
  EXPECT_GE(rows, 1) << run.out;
  EXPECT_EQ(std::stoll(lag[2]), std::llround(double(rows) / 10.0)) << run.out;
  EXPECT_EQ(lag[0].str().find(" row "), rows == 1 ? 2u : std::string::npos) << run.out;
}

}  // namespace
