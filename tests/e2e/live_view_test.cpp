// lumet record --live --view: the window's snapshot under a virtual X server
// shows the traces inside their frames with names and ranges beside them, the
// view changes nothing in the recording, and the window is closed and paused as
// a person does it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "host/drawing/channel_colours.h"
#include "lumet/wire_codes.h"
#include "tests/e2e/e2e_tools.h"
#include "tests/e2e/window_fixture.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir_fixture.h"
#include "tests/support/test_paths.h"
#include "toolbox/framebuffer.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t White = 0xFFFFFF, Ink = 0x282828;

uint32_t PixelOf(const RGBColor& colour) {
  return (uint32_t(colour.red >> 8) << 16) | (uint32_t(colour.green >> 8) << 8) | uint32_t(colour.blue >> 8);
}
uint32_t ChannelPixel(int channel) { return PixelOf(lumet::ChannelColour(int16_t(ChannelColourBase + channel))); }

class LiveViewTest : public TempDirFixture {
 protected:
  std::string In(const std::string& name) const { return PathOf(name); }
  // Channel 3 at its range's top all along, channel 4 at its bottom.
  std::vector<std::string> Run(const std::string& output) const {
    return {"record",    "--live",
            "--seconds", "2",
            "--rate",    "1000",
            "--seed",    "9",
            "--formula", "1=sin(2*π*t)+noise(0.05)",
            "--formula", "2=0.5*sin(6*π*t)",
            "--formula", "3=1",
            "--formula", "4=-1",
            "-o",        In(output),
            "--quiet"};
  }
};

uint32_t At(const toolbox::Framebuffer& picture, int x, int y) { return picture.At(x, y) & 0xFFFFFF; }

// A panel's frame as the picture shows it: an ink rectangle.
struct Frame {
  int left, top, right, bottom;  // its lines
};

// The frames of the picture, top to bottom: pairs of long ink rows, with the ink columns joining them.
std::vector<Frame> FramesIn(const toolbox::Framebuffer& picture) {
  std::vector<int> lines;
  for (int y = 0; y < picture.height; ++y) {
    int run = 0, longest = 0;
    for (int x = 0; x < picture.width; ++x) {
      run = At(picture, x, y) == Ink ? run + 1 : 0;
      longest = std::max(longest, run);
    }
    if (longest > picture.width / 2) lines.push_back(y);
  }
  std::vector<Frame> frames;
  for (size_t i = 0; i + 1 < lines.size(); i += 2) {
    // The frame's top line is the row's longest run of ink (labels may touch the row too).
    Frame frame{0, lines[i], 0, lines[i + 1]};
    for (int x = 0, run = 0; x < picture.width; ++x) {
      run = At(picture, x, frame.top) == Ink ? run + 1 : 0;
      if (run > frame.right - frame.left) frame.left = x - run + 1, frame.right = x;
    }
    frames.push_back(frame);
  }
  return frames;
}

TEST_F(LiveViewTest, SnapshotShowsTracesInsideTheirFramesAndTheNamesBeside) {
  std::vector<std::string> viewed = Run("viewed.csv");
  viewed.insert(viewed.begin() + 1, {"--view", "--view-snapshot", In("S.png")});
  viewed.insert(viewed.begin(), LumetExecutable());
  viewed.insert(viewed.begin(), {"-a", "-s", "-screen 0 1280x1024x24 -noreset"});
  const CommandResult shown = RunCommand(ProgramPath("xvfb-run"), viewed, {"SDL_VIDEODRIVER=x11"});
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  EXPECT_EQ(shown.err, "");
  const CommandResult plain = RunLumet(Run("plain.csv"));
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_EQ(FileContents(In("viewed.csv")), FileContents(In("plain.csv")));

  toolbox::Framebuffer picture;
  ASSERT_TRUE(toolbox::ReadPng(In("S.png"), picture));
  EXPECT_EQ(picture.width, 1000);
  const std::vector<Frame> frames = FramesIn(picture);
  ASSERT_EQ(frames.size(), 4u);
  const uint32_t grid = PixelOf(lumet::ChannelColour(GridColour));
  for (int channel = 1; channel <= 4; ++channel) {
    const Frame& frame = frames[size_t(channel - 1)];
    const uint32_t colour = ChannelPixel(channel);
    // Inside the frame only the ground, the grid and the channel's own trace:
    // no name, range or label covers any of it.
    int traced = 0, highest = frame.bottom, lowest = frame.top;
    for (int y = frame.top + 1; y < frame.bottom; ++y)
      for (int x = frame.left + 1; x < frame.right; ++x) {
        const uint32_t pixel = At(picture, x, y);
        ASSERT_TRUE(pixel == White || pixel == grid || pixel == colour)
            << "channel " << channel << " at " << x << "," << y << ": " << std::hex << pixel;
        if (pixel == colour) ++traced, highest = std::min(highest, y), lowest = std::max(lowest, y);
      }
    EXPECT_GT(traced, 800) << "channel " << channel;
    // The colour key beside the frame, left of it.
    int keyed = 0;
    for (int y = frame.top; y <= frame.bottom; ++y)
      for (int x = 0; x < frame.left - 60; ++x) keyed += At(picture, x, y) == colour;
    EXPECT_GT(keyed, 20) << "channel " << channel;
    // A trace at its range's top or bottom runs inside the frame, clear of its line.
    if (channel == 3) {
      EXPECT_GT(highest, frame.top + 1);
      EXPECT_LE(highest, frame.top + 5);
    }
    if (channel == 4) {
      EXPECT_LT(lowest, frame.bottom - 1);
      EXPECT_GE(lowest, frame.bottom - 5);
    }
  }
}

TEST_F(LiveViewTest, WithoutADisplayItSaysSoInOneLineAndRecords) {
  std::vector<std::string> arguments = Run("run.csv");
  arguments.insert(arguments.begin() + 1, "--view");
  arguments[4] = "0.2";  // --seconds
  const CommandResult result =
      RunLumet(arguments, {"DISPLAY=", "WAYLAND_DISPLAY=", "XDG_RUNTIME_DIR=", "SDL_VIDEODRIVER="});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "lumet: no display: recording without the view\n");
  EXPECT_TRUE(fs::is_regular_file(In("run.csv")));
}

// A display that is named but cannot be opened is named in the line, with the
// system's reason for a local one.
TEST_F(LiveViewTest, ADisplayThatCannotBeOpenedIsNamed) {
  std::vector<std::string> arguments = Run("run.csv");
  arguments.insert(arguments.begin() + 1, "--view");
  arguments[4] = "0.2";  // --seconds
  const CommandResult result = RunLumet(arguments, {"DISPLAY=:59321", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(
      result.err,
      "lumet: cannot open display :59321 (/tmp/.X11-unix/X59321: No such file or directory): recording without the "
      "view\n");
  EXPECT_TRUE(fs::is_regular_file(In("run.csv")));
}

TEST_F(LiveViewTest, ViewNeedsALiveRun) {
  const CommandResult result = RunLumet({"record", "--rows", "10", "--view", "-o", In("x.csv")});
  EXPECT_NE(result.exitCode, 0);
  EXPECT_NE(result.err.find("--live"), std::string::npos) << result.err;
  EXPECT_FALSE(fs::exists(In("x.csv")));
}

class LiveViewWindow : public e2e::WindowFixture {
 protected:
  void StartRun(int seconds) {
    Start({"record", "--live", "--view", "--seconds", std::to_string(seconds), "--formula", "1=sin(2*π*t)", "-o",
           PathOf("run.csv")});
  }
  // A run until stopped, which Ctrl-C ends after 20 seconds should the view fail to.
  void StartUntilStopped(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"-s", "INT", "20", LumetExecutable()});
    lumet = std::thread(
        [this, arguments] { result = RunCommand(ProgramPath("timeout"), arguments, {"SDL_AUDIODRIVER=dummy"}); });
  }
  // A person's keys, clicks and moves over the view, as each arrives.
  void PlayWith(unsigned long window) {
    const std::string id = std::to_string(window);
    XDoTool({"key", "--window", id, "space", "space", "a", "m", "x", "Left", "Right", "Up", "Down"});
    for (const char* at : {"300 150", "500 250", "700 100"}) {
      const std::string point(at);
      const size_t space = point.find(' ');
      XDoTool({"mousemove", "--window", id, point.substr(0, space), point.substr(space + 1)});
      Sleep(100);
      XDoTool({"click", "1"});
    }
    XDoTool({"key", "--window", id, "q", "Return", "space"});
    Sleep(300);
  }
  // Escape into the view, then the display's key up again. The view may be
  // gone before a release sent to its window, and a key left down on the
  // display repeats into every window after it.
  void PressEscape(unsigned long window) {
    RunCommand(ProgramPath("xdotool"), {"keydown", "--window", std::to_string(window), "Escape"});
    XDoTool({"keyup", "Escape"});
  }
  // The run ends within a second of the view being closed, as the person closed it.
  void ExpectClosedAtOnce(std::chrono::steady_clock::time_point closedAt) {
    const CommandResult closed = Finish();
    EXPECT_LT(std::chrono::steady_clock::now() - closedAt, std::chrono::seconds(1)) << closed.out << closed.err;
    ASSERT_EQ(closed.exitCode, 0) << closed.err;
    EXPECT_NE(closed.out.find("(stopped: the view was closed)"), std::string::npos) << closed.out;
  }
  std::vector<std::string> CsvLines() const {
    std::ifstream csv(PathOf("run.csv"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(csv, line);) lines.push_back(line);
    return lines;
  }
};

TEST_F(LiveViewWindow, TheCloseBoxStopsTheRunAsCtrlCDoes) {
  StartRun(30);
  const unsigned long window = WaitForWindow("lumet record");
  ASSERT_NE(window, 0u);
  Sleep(500);
  screen->RequestClose(window);
  const CommandResult closed = Finish();
  ASSERT_EQ(closed.exitCode, 0) << closed.err;
  EXPECT_NE(closed.out.find("(stopped: the view was closed)"), std::string::npos) << closed.out;
  EXPECT_EQ(closed.out.find("SIGINT"), std::string::npos) << closed.out;
  ASSERT_FALSE(CsvLines().empty());
  // The CSV holds rows only; the stop is told in its metadata file.
  std::string told;
  const auto metadata = nlohmann::json::parse(FileContents(PathOf("run.csv-metadata.json")));
  for (const auto& fact : metadata["schema:additionalProperty"])
    if (fact["schema:name"] == "stopped early") told = fact["schema:value"];
  EXPECT_EQ(told.rfind("the view was closed after ", 0), 0u) << told;
}

TEST_F(LiveViewWindow, AfterAnyKeysClicksAndMovesEscapeEndsTheRun) {
  StartUntilStopped(
      {"record", "--live", "--view", "--continuous", "--formula", "1=sin(2*π*t)", "-o", PathOf("run.csv")});
  const unsigned long window = WaitForWindow("lumet record");
  ASSERT_NE(window, 0u);
  Sleep(500);
  PlayWith(window);
  const auto closedAt = std::chrono::steady_clock::now();
  PressEscape(window);
  ExpectClosedAtOnce(closedAt);
}

TEST_F(LiveViewWindow, AfterAnyKeysClicksAndMovesTheCloseBoxEndsTheRun) {
  StartRun(30);
  const unsigned long window = WaitForWindow("lumet record");
  ASSERT_NE(window, 0u);
  Sleep(500);
  PlayWith(window);
  const auto closedAt = std::chrono::steady_clock::now();
  screen->RequestClose(window);
  ExpectClosedAtOnce(closedAt);
}

// The whole view of 32 channels on the smallest screen it serves: every
// frame, its trace, and the time axis with its label.
TEST_F(LiveViewWindow, ThirtyTwoChannelsLieWhollyOnASmallScreen) {
  ASSERT_LE(screen->Height(), 768) << "the windows' tests run on a screen of 1024 x 768";
  std::vector<std::string> arguments{"record",     "--live", "--view", "--continuous",
                                     "--channels", "32",     "-o",     PathOf("run.csv")};
  for (int channel = 1; channel <= 32; ++channel)
    arguments.insert(arguments.end(),
                     {"--formula", std::to_string(channel) + "=sin(2*π*t*" + std::to_string(channel) + "/4)"});
  StartUntilStopped(arguments);
  const unsigned long window = WaitForWindow("lumet record");
  ASSERT_NE(window, 0u);
  Sleep(1500);
  toolbox::Framebuffer shown;
  e2e::ScreenRect place;
  ASSERT_TRUE(screen->Capture(window, shown, &place));
  const auto closedAt = std::chrono::steady_clock::now();
  screen->RequestClose(window);
  ExpectClosedAtOnce(closedAt);
  toolbox::WritePng(shown, PathOf("thirty-two.png"));

  EXPECT_GE(place.left, 0);
  EXPECT_GE(place.top, 0);
  EXPECT_LE(place.left + place.width, screen->Width());
  EXPECT_LE(place.top + place.height, screen->Height());
  EXPECT_EQ(shown.width, place.width);
  EXPECT_EQ(shown.height, place.height);
  const std::vector<Frame> frames = FramesIn(shown);
  ASSERT_EQ(frames.size(), 32u);
  for (int channel = 1; channel <= 32; ++channel) {
    const Frame& frame = frames[size_t(channel - 1)];
    int traced = 0;
    for (int y = frame.top + 1; y < frame.bottom; ++y)
      for (int x = frame.left + 1; x < frame.right; ++x) traced += At(shown, x, y) == ChannelPixel(channel);
    EXPECT_GT(traced, 100) << "channel " << channel;
  }
  // The time axis: a long line of ink below the last frame, its labels and
  // "time (s)" below it, all inside the window.
  int axis = -1;
  for (int y = frames.back().bottom + 1; y < shown.height && axis < 0; ++y) {
    int ink = 0;
    for (int x = frames.back().left; x <= frames.back().right; ++x) ink += At(shown, x, y) == Ink;
    if (ink > (frames.back().right - frames.back().left) / 2) axis = y;
  }
  ASSERT_GT(axis, 0);
  int lowestInk = -1;
  for (int y = axis + 1; y < shown.height; ++y)
    for (int x = shown.width / 2; x < shown.width; ++x)
      if (At(shown, x, y) != White) lowestInk = y;
  EXPECT_GT(lowestInk, axis + 25);  // the label's line, under the marks' labels
  EXPECT_LT(lowestInk, shown.height - 1);
}

TEST_F(LiveViewWindow, SpacePausesTheDrawingWhileTheRecordingGoesOn) {
  StartRun(3);
  const unsigned long window = WaitForWindow("lumet record");
  ASSERT_NE(window, 0u);
  Sleep(500);
  XDoTool({"key", "--window", std::to_string(window), "space"});
  Sleep(300);
  toolbox::Framebuffer first, later;
  ASSERT_TRUE(screen->Capture(window, first));
  Sleep(700);
  ASSERT_TRUE(screen->Capture(window, later));
  ASSERT_EQ(Finish().exitCode, 0) << result.err;
  // Below the title line nothing moved while paused.
  ASSERT_EQ(first.width, later.width);
  for (int y = 30; y < first.height; ++y)
    for (int x = 0; x < first.width; ++x) ASSERT_EQ(first.At(x, y), later.At(x, y)) << x << "," << y;
  int rows = 0;
  for (const std::string& line : CsvLines()) rows += !line.empty() && line[0] != '#';
  EXPECT_EQ(rows, 1 + 6000);  // the header and 3 s at 2 k/s
}

}  // namespace
