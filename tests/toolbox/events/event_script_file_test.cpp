// Reading event scripts: regular files and standard input up to 1 MiB; FIFOs,
// devices, folders and longer texts refused without waiting or growing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/support/temp_dir_fixture.h"
#include "toolbox/event_script.h"

namespace {

// Feeds ReadScriptText with files made in a temporary folder and with redirected standard input,
// which the name "-" selects. A text of exactly 1 << 20 bytes is accepted and one byte more is
// refused. A refusal returns false, empties the text and gives the reason, and LoadFile must
// report a bad path in the same words. Each redirection is undone before a check can leave the
// test.
class ScriptFiles : public TempDirFixture {
 protected:
  std::string Sized(const std::string& name, size_t bytes) {
    // The stream is a temporary, so the file is written out and closed before its path is
    // returned.
    std::ofstream(PathOf(name)) << std::string(bytes, '#');
    return PathOf(name);
  }
  // ReadScriptText("-") with standard input coming from path.
  bool ReadFromStandardInput(const std::string& path, std::string* text, std::string* error) {
    // Keeps the real standard input under another descriptor while number 0 points at the file.
    const int saved = dup(STDIN_FILENO);
    const int file = open(path.c_str(), O_RDONLY);
    dup2(file, STDIN_FILENO);
    close(file);
    const bool read = toolbox::ReadScriptText("-", text, error);
    dup2(saved, STDIN_FILENO);
    close(saved);
    return read;
  }
};

TEST_F(ScriptFiles, RegularFilesAndStandardInputUpToTheLimitAreReadWhole) {
  std::string text, error;
  std::ofstream(PathOf("script.txt")) << "click 1\n# end";
  ASSERT_TRUE(toolbox::ReadScriptText(PathOf("script.txt"), &text, &error)) << error;
  EXPECT_EQ(text, "click 1\n# end");
  ASSERT_TRUE(toolbox::ReadScriptText(Sized("limit.txt", 1 << 20), &text, &error)) << error;
  EXPECT_EQ(text.size(), size_t(1) << 20);
  ASSERT_TRUE(ReadFromStandardInput(PathOf("script.txt"), &text, &error)) << error;
  EXPECT_EQ(text, "click 1\n# end");
  ASSERT_TRUE(ReadFromStandardInput(PathOf("limit.txt"), &text, &error)) << error;
  EXPECT_EQ(text.size(), size_t(1) << 20);

  // Standard input may be a pipe: read to its end.
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  // Seven bytes fit in the pipe's buffer, so the write returns although nobody reads yet.
  ASSERT_EQ(write(ends[1], "wait 2\n", 7), 7);
  // A reader sees the end of a pipe once all its writing ends are closed; left open, this one
  // would make the read below wait forever.
  close(ends[1]);
  const int saved = dup(STDIN_FILENO);
  dup2(ends[0], STDIN_FILENO);
  close(ends[0]);
  const bool piped = toolbox::ReadScriptText("-", &text, &error);
  // Put back before the assertion, which would otherwise leave the test with standard input still
  // on the pipe.
  dup2(saved, STDIN_FILENO);
  close(saved);
  ASSERT_TRUE(piped) << error;
  EXPECT_EQ(text, "wait 2\n");
}

TEST_F(ScriptFiles, AnythingElseIsRefusedWithItsReason) {
  // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so the
  // refusal has to come without that wait.
  ASSERT_EQ(mkfifo(PathOf("fifo").c_str(), 0600), 0);
  const struct {
    std::string path;
    std::string error;
  } cases[] = {
      {Sized("long.txt", (1 << 20) + 1), "cannot read the script " + PathOf("long.txt") + ": larger than 1 MiB"},
      {PathOf("fifo"), "cannot read the script " + PathOf("fifo") + ": it is not a regular file"},
      {"/dev/zero", "cannot read the script /dev/zero: it is not a regular file"},
      {dir.string(), "cannot read the script " + dir.string() + ": it is a folder"},
      {PathOf("absent"), "cannot read the script " + PathOf("absent") + ": No such file or directory"},
  };
  for (const auto& c : cases) {
    // The text starts non-empty to show that a refusal clears it.
    std::string text = "stale", error;
    EXPECT_FALSE(toolbox::ReadScriptText(c.path, &text, &error)) << c.path;
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(text, "");
    toolbox::EventScript script;
    EXPECT_FALSE(script.LoadFile(c.path, &error));
    EXPECT_EQ(error, c.error);
  }
  // Standard input longer than the limit, and /dev/zero as standard input, which never ends.
  std::string text, error;
  EXPECT_FALSE(ReadFromStandardInput(PathOf("long.txt"), &text, &error));
  EXPECT_EQ(error, "cannot read the script standard input: larger than 1 MiB");
  // Refused by path for its kind, the device is read here as standard input and must be given up
  // once it passes the limit.
  EXPECT_FALSE(ReadFromStandardInput("/dev/zero", &text, &error));
  EXPECT_EQ(error, "cannot read the script standard input: larger than 1 MiB");
}

}  // namespace
