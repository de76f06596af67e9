// Whole-run tests in real windows on the virtual display: a fresh folder, the
// display (skipped without one unless it is required), a window manager when
// WAVELORE_WINDOW_MANAGER names one, and lumet run beside the test, which
// watches and drives its windows as a person would.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/e2e_tools.h"
#include "tests/e2e/x_screen.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir_fixture.h"

extern char** environ;

namespace e2e {

class WindowFixture : public TempDirFixture {
 protected:
  void SetUp() override {
    TempDirFixture::SetUp();
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == 0) {
      if (std::getenv("WAVELORE_REQUIRE_DISPLAY") != nullptr) FAIL() << "no display";
      GTEST_SKIP() << "no display";
    }
    screen = std::make_unique<XScreen>();
    ASSERT_TRUE(screen->Open());
    const char* manager = std::getenv("WAVELORE_WINDOW_MANAGER");
    if (manager != nullptr && *manager != 0 && !screen->WindowManagerRunning()) {
      const std::string program = ProgramPath(manager);
      char* arguments[] = {const_cast<char*>(program.c_str()), nullptr};
      ASSERT_EQ(posix_spawn(&managerPid, program.c_str(), nullptr, nullptr, arguments, environ), 0) << program;
      for (int i = 0; i < 100 && !screen->WindowManagerRunning(); ++i) Sleep(50);
      ASSERT_TRUE(screen->WindowManagerRunning()) << manager << " did not start";
    }
    managed = screen->WindowManagerRunning();
  }

  void TearDown() override {
    if (lumet.joinable()) lumet.join();
    if (managerPid > 0) {
      kill(managerPid, SIGTERM);
      waitpid(managerPid, nullptr, 0);
    }
    TempDirFixture::TearDown();
  }

  static void Sleep(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

  // Starts lumet with these arguments beside the test; Finish waits for it.
  void Start(const std::vector<std::string>& arguments) {
    lumet = std::thread([this, arguments] { result = RunLumet(arguments, {"SDL_AUDIODRIVER=dummy"}); });
  }
  CommandResult Finish() {
    if (lumet.joinable()) lumet.join();
    return result;
  }

  // The window with this title once it is viewable (0 after ten seconds without it).
  unsigned long WaitForWindow(const std::string& title) const {
    for (int i = 0; i < 400; ++i) {
      const unsigned long window = screen->Find(title);
      if (window != 0 && screen->Viewable(window)) return window;
      Sleep(25);
    }
    return 0;
  }

  // Runs xdotool on the display with these arguments.
  static void XDoTool(const std::vector<std::string>& arguments) {
    const CommandResult done = RunCommand(ProgramPath("xdotool"), arguments);
    ASSERT_EQ(done.exitCode, 0) << done.err;
  }

  std::unique_ptr<XScreen> screen;
  bool managed = false;  // a window manager frames and places the windows
  pid_t managerPid = 0;
  std::thread lumet;
  CommandResult result;
};

}  // namespace e2e
