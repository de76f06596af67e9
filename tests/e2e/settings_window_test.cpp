// lumet settings in a real window: the script's input enters as SDL events, the
// way a person's typing and clicks do, and OK saves what was typed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "host/documents/document.h"
#include "tests/support/roman_text.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir_fixture.h"

namespace {

class SettingsWindow : public TempDirFixture {};

TEST_F(SettingsWindow, TypingIntoTheFormulaAndPressingOkChangesTheDocument) {
  if (std::getenv("DISPLAY") == nullptr) {
    if (std::getenv("WAVELORE_REQUIRE_DISPLAY") != nullptr) FAIL() << "no display";
    GTEST_SKIP() << "no display";
  }
  const std::string document = PathOf("doc.json"), script = PathOf("typing.txt");
  std::ofstream(script) << "wait 5\nclick 11\nkey right\ntype *2\nexpect text 11 \"sin(π*t)*2\"\n"
                           "snapshot typed.png\nclick 1\nexpect ended 1\n";
  CommandResult result = RunLumet({"settings", "-d", document, "--events", script, "--snapshot-dir", dir.string()},
                                  {"SDL_AUDIODRIVER=dummy"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "settings: saved " + document + "\n");
  EXPECT_TRUE(std::filesystem::exists(PathOf("typed.png")));

  // Channel 1's entry, the first of the stored block: the formula after the units.
  const lumet::HostDocument saved = lumet::ReadDocument(document);
  ASSERT_TRUE(saved.settingsBlock.has_value());
  const std::vector<uint8_t>& block = saved.settingsBlock->bytes;
  ASSERT_GT(block.size(), 40u);
  const size_t formula = 10 + 15 + block[10 + 14];
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&block[formula + 1]), block[formula]), Roman("sin(π*t)*2"));
}

}  // namespace
