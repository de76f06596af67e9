// A window that goes away under lumet, with its display (the server ends, the
// connection to a remote one breaks) or destroyed by another program: the
// recording goes on without the view and is kept whole; the settings dialog
// ends saying why, the document as it was. Each test starts a display server
// of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/e2e_tools.h"
#include "tests/e2e/x_screen.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir_fixture.h"
#include "tests/support/test_paths.h"

extern char** environ;

namespace {

// The two ways a window is lost, and what lumet then says was lost.
struct Loss {
  bool killServer;  // else another program destroys the window
  const char* lost;
  const char* files;  // the name of the run's files
};
constexpr Loss Losses[] = {{true, "the display", "display"}, {false, "the window", "window"}};

class WindowLossTest : public TempDirFixture {
 protected:
  void SetUp() override {
    TempDirFixture::SetUp();
    const std::string server = ProgramPath("Xvfb");
    if (access(server.c_str(), X_OK) != 0) GTEST_SKIP() << "no Xvfb";
    // The server picks a free display and writes its number into the pipe.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const std::string fd = std::to_string(ready[1]);
    std::vector<std::string> arguments{server,        "-displayfd", fd,    "-screen", "0",
                                       "1024x768x24", "-nolisten",  "tcp", "-noreset"};
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, ready[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    ASSERT_EQ(posix_spawn(&serverPid, server.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(ready[1]);
    std::string number;
    char c = 0;
    while (read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    close(ready[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    display = ":" + number;
  }

  void TearDown() override {
    KillServer();
    if (lumet.joinable()) lumet.join();
    TempDirFixture::TearDown();
  }

  // lumet on the test's display beside the test; one that hangs is killed after 30 s.
  void Start(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"-s", "KILL", "30", LumetExecutable()});
    lumet = std::thread([this, arguments] {
      result = RunCommand(ProgramPath("timeout"), arguments,
                          {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"});
    });
  }

  // The window with this title once it is on the display (0 after ten
  // seconds without it); the test's own connection is closed again before
  // the server may go.
  unsigned long WindowShown(const std::string& title) {
    setenv("DISPLAY", display.c_str(), 1);
    e2e::XScreen screen;
    unsetenv("DISPLAY");
    if (!screen.Open()) return 0;
    for (int i = 0; i < 400; ++i) {
      const unsigned long window = screen.Find(title);
      if (window != 0 && screen.Viewable(window)) return window;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return 0;
  }

  // lumet with these arguments, its window (of this title) lost half a
  // second after it is shown: past the moment of showing, when lumet waits
  // for the server's word that the window is shown.
  CommandResult RunAndLose(const std::vector<std::string>& arguments, const std::string& title, const Loss& loss) {
    Start(arguments);
    const unsigned long window = WindowShown(title);
    EXPECT_NE(window, 0u) << title << " was not shown";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    if (window != 0) Lose(loss, window);
    return Finish();
  }

  void Lose(const Loss& loss, unsigned long window) {
    if (loss.killServer) {
      KillServer();
      return;
    }
    const CommandResult destroyed =
        RunCommand(ProgramPath("xdotool"), {"windowclose", std::to_string(window)}, {"DISPLAY=" + display});
    ASSERT_EQ(destroyed.exitCode, 0) << destroyed.err;
  }

  void KillServer() {
    if (serverPid <= 0) return;
    kill(serverPid, SIGKILL);
    waitpid(serverPid, nullptr, 0);
    serverPid = 0;
  }

  CommandResult Finish() {
    if (lumet.joinable()) lumet.join();
    return result;
  }

  pid_t serverPid = 0;
  std::string display;
  std::thread lumet;
  CommandResult result;
};

// Each test loses the window first to another program, then with the server.
TEST_F(WindowLossTest, TheRecordingGoesOnWithoutTheViewAndIsKeptWhole) {
  for (const Loss& loss : {Losses[1], Losses[0]}) {
    SCOPED_TRACE(loss.lost);
    const std::string csv = PathOf(std::string(loss.files) + ".csv");
    const std::string png = PathOf(std::string(loss.files) + ".png");
    const CommandResult run = RunAndLose({"record", "--live", "--view", "--seconds", "3", "--formula", "1=sin(2*π*t)",
                                          "-o", csv, "--view-snapshot", png},
                                         "lumet record", loss);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("lumet: " + std::string(loss.lost) + " was lost: recording without the view\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.out.rfind("recorded 6000 rows of 1 channel", 0), 0u) << run.out;
    EXPECT_EQ(run.out.find("stopped"), std::string::npos) << run.out;
    EXPECT_EQ(Lines(FileContents(csv)).size(), 6001u);  // the header and every row
    // The last picture is drawn offscreen, as without a display.
    EXPECT_EQ(FileContents(png).substr(1, 3), "PNG");
  }
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    EXPECT_NE(entry.path().filename().string().rfind(".lumet-", 0), 0u) << entry.path() << " was left behind";
}

TEST_F(WindowLossTest, TheSettingsDialogEndsSayingWhyAndTheDocumentStaysAsItWas) {
  for (const Loss& loss : {Losses[1], Losses[0]}) {
    SCOPED_TRACE(loss.lost);
    const CommandResult settings = RunAndLose({"settings", "-d", PathOf("doc.json")}, "Wavelore", loss);
    EXPECT_EQ(settings.exitCode, 1) << settings.err;
    EXPECT_EQ(settings.err, "lumet: " + std::string(loss.lost) + " was lost: " + PathOf("doc.json") + " unchanged\n");
    EXPECT_FALSE(std::filesystem::exists(PathOf("doc.json")));
  }
}

}  // namespace
