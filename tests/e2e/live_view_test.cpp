// lumet record --live --view: the window's snapshot under a virtual X server
// shows the traces, and the view changes nothing in the recording.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "host/drawing/channel_colours.h"
#include "tests/e2e/e2e_tools.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir_fixture.h"
#include "tests/support/test_paths.h"
#include "toolbox/framebuffer.h"

namespace {

namespace fs = std::filesystem;

class LiveViewTest : public TempDirFixture {
 protected:
  std::string In(const std::string& name) const { return PathOf(name); }
  std::vector<std::string> Run(const std::string& output) const {
    return {"record",    "--live",           "--seconds", "2",         "--rate",
            "1000",      "--seed",           "9",         "--formula", "1=sin(2*π*t)+noise(0.05)",
            "--formula", "2=0.5*sin(6*π*t)", "-o",        In(output),  "--quiet"};
  }
};

// How many pixels of the frame have exactly this colour.
int PixelsOf(const toolbox::Framebuffer& frame, const RGBColor& colour) {
  int count = 0;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const uint32_t pixel = frame.At(x, y);  // 0x00RRGGBB
      if (((pixel >> 16) & 0xFF) == uint32_t(colour.red >> 8) && ((pixel >> 8) & 0xFF) == uint32_t(colour.green >> 8) &&
          (pixel & 0xFF) == uint32_t(colour.blue >> 8))
        ++count;
    }
  }
  return count;
}

TEST_F(LiveViewTest, SnapshotShowsTheTracesAndTheCsvIsThatOfARunWithoutTheView) {
  std::vector<std::string> viewed = Run("viewed.csv");
  viewed.insert(viewed.begin() + 1, {"--view", "--view-snapshot", In("S.png")});
  viewed.insert(viewed.begin(), LumetExecutable());
  viewed.insert(viewed.begin(), {"-a", "-s", "-screen 0 1280x1024x24 -noreset"});
  const CommandResult shown = RunCommand(ProgramPath("xvfb-run"), viewed, {"SDL_VIDEODRIVER=x11"});
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  EXPECT_EQ(shown.err.find("no display"), std::string::npos) << shown.err;
  const CommandResult plain = RunLumet(Run("plain.csv"));
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_EQ(FileContents(In("viewed.csv")), FileContents(In("plain.csv")));

  toolbox::Framebuffer frame;
  ASSERT_TRUE(toolbox::ReadPng(In("S.png"), frame));
  EXPECT_EQ(frame.width, 1000);
  // Both traces, in their channels' colours, across the chart.
  for (int16_t channel : {1, 2}) {
    EXPECT_GT(PixelsOf(frame, lumet::ChannelColour(int16_t(ChannelColourBase + channel))), 800)
        << "channel " << channel;
  }
}

TEST_F(LiveViewTest, WithoutADisplayItSaysSoInOneLineAndRecords) {
  std::vector<std::string> arguments = Run("run.csv");
  arguments.insert(arguments.begin() + 1, "--view");
  arguments[4] = "0.2";  // --seconds
  const CommandResult result = RunLumet(arguments, {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=x11"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.err.find("lumet: no display for --view"), std::string::npos) << result.err;
  EXPECT_EQ(Lines(result.err).size(), 1u) << result.err;
  EXPECT_TRUE(fs::is_regular_file(In("run.csv")));
}

TEST_F(LiveViewTest, ViewNeedsALiveRun) {
  const CommandResult result = RunLumet({"record", "--rows", "10", "--view", "-o", In("x.csv")});
  EXPECT_NE(result.exitCode, 0);
  EXPECT_NE(result.err.find("--live"), std::string::npos) << result.err;
  EXPECT_FALSE(fs::exists(In("x.csv")));
}

}  // namespace
