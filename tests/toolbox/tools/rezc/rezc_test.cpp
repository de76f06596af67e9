// rezc run as a program: compiled bytes of every resource form, and the one-line
// errors of faulty sources.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "tests/support/scratch_files.h"
#include "tests/support/test_paths.h"
#include "toolbox/mac_roman.h"
#include "toolbox/resource_file.h"

namespace {

struct RunResult {
  int exitCode;
  std::string output;
};

// The shell splits the arguments at spaces. Error output is merged into the normal output, so the
// tests see both in one string. An exit code of -1 means that the program did not end by itself,
// for example because of a signal.
RunResult RunRezc(const std::string& arguments) {
  const std::string command = LumetBinDir() + "/rezc " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  char buffer[256];
  while (size_t count = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, count);
  // pclose waits for the program and gives its status, so it comes after the output has been read
  // to its end.
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

std::string TempPath(const std::string& name) { return ScratchPath("rezc_" + name); }

bool Exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

// The array of five chars takes a literal of four characters and its closing zero; other lengths
// do not compile. The result points into entries and is valid only while that vector is unchanged.
const ResourceEntry* Find(const std::vector<ResourceEntry>& entries, const char (&type)[5], int16_t id) {
  for (const ResourceEntry& entry : entries)
    if (entry.type == FourCharCode(type) && entry.id == id) return &entry;
  return nullptr;
}

std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int value : values) bytes += char(value);
  return bytes;
}

class RezcFixture : public testing::Test {
 protected:
  // gtest makes a new fixture for each test, so the source is compiled again each time. A failed
  // ASSERT here keeps the test body from running on missing entries.
  void SetUp() override {
    output_ = TempPath("small.rsrc");
    const RunResult result = RunRezc(TestSourceDir() + "/toolbox/tools/rezc/fixtures/small.r -o " + output_);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    std::string error;
    ASSERT_TRUE(ReadResourceFile(output_, entries_, &error)) << error;
  }
  std::string output_;
  std::vector<ResourceEntry> entries_;
};

TEST_F(RezcFixture, StringListIsCountThenMacRomanStrings) {
  const ResourceEntry* list = Find(entries_, "STR#", 128);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->name, "Fixture strings");
  const std::string expected = Bytes({0, 4}) + Bytes({3, '2', 0xE1, PiCharacter}) +
                               Bytes({4, 'a', NoBreakSpace, 'b', 0xC9}) + Bytes({4, 'C', 'a', 'f', 0x8E}) +
                               Bytes({10}) + "tab\there A";
  // The count is the real number of strings, 0, 4 for four, not one less as in an item list. A tab
  // takes one byte, which makes the last text 10 long.
  EXPECT_EQ(list->data, expected);
}

// The ID 130 and eight zero bytes come first, then four bytes of enable flags with the lowest bits
// last: 0x13 is bits 0, 1 and 4. Each item is a text with its length and four more bytes, and a
// text of length zero ends the list.
TEST_F(RezcFixture, MenuHasHeaderEnableFlagsAndItems) {
  const ResourceEntry* menu = Find(entries_, "MENU", 130);
  ASSERT_NE(menu, nullptr);
  // Enabled: the menu (bit 0), item 1 and item 4; item 2 is disabled, item 3 the separator.
  const std::string expected = Bytes({0, 130, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x13}) + Bytes({4}) + "Pick" +
                               Bytes({3}) + "One" + Bytes({0, '1', 0, 0}) + Bytes({3}) + "Two" +
                               Bytes({0, 0, 0x12, 0}) + Bytes({1, '-', 0, 0, 0, 0}) +
                               Bytes({1, ProductCharacter, 0, 0, 0, 0}) + Bytes({0});
  EXPECT_EQ(menu->data, expected);
}

TEST_F(RezcFixture, DialogRecordHoldsBoundsFlagsRefConAndItemList) {
  const ResourceEntry* dialog = Find(entries_, "DLOG", 131);
  ASSERT_NE(dialog, nullptr);
  const std::string expected =
      Bytes({0, 10, 0, 20, 0, 110, 0, 220, 0, 5, 0, 0, 1, 0, 0xFF, 0xFF, 0xFF, 0xFE, 0, 131}) + Bytes({5}) + "Hello";
  // 20 fixed bytes come before the title. 0xFF, 0xFF, 0xFF, 0xFE is -2 in four bytes, and the
  // closing 0, 131 is the ID of the item list checked in the next test.
  EXPECT_EQ(dialog->data, expected);
}

TEST_F(RezcFixture, ItemListEncodesEveryKindWithItsPadding) {
  const ResourceEntry* items = Find(entries_, "DITL", 131);
  ASSERT_NE(items, nullptr);
  // The pad byte follows when the length byte plus the data has an odd length.
  const std::string expected = Bytes({0, 4}) + Bytes({0, 0, 0, 0, 0, 1, 0, 2, 0, 3, 0, 4, 4, 2, 'O', 'K', 0}) +
                               Bytes({0, 0, 0, 0, 0, 5, 0, 6, 0, 7, 0, 8, 128, 0, 0}) +
                               Bytes({0, 0, 0, 0, 0, 9, 0, 10, 0, 11, 0, 12, 7, 4, 0, 130, 0, 40, 0}) +
                               Bytes({0, 0, 0, 0, 0, 13, 0, 14, 0, 15, 0, 16, 16, 0, 0}) +
                               Bytes({0, 0, 0, 0, 0, 17, 0, 18, 0, 19, 0, 20, 8 + 128, 2, 'a', 'b', 0});
  // The leading 0, 4 is the count less one, for five items. The bounds run from 1 to 20 without
  // repeats, so a swapped or skipped field would show.
  EXPECT_EQ(items->data, expected);
}

TEST_F(RezcFixture, TypesWithoutLayoutTakeRawBytes) {
  const ResourceEntry* data = Find(entries_, "DATA", 7);
  ASSERT_NE(data, nullptr);
  // No count, length or pad is added around the bytes.
  EXPECT_EQ(data->data, Bytes({0x00, 0xFF, 0x10, 'Z'}));
}

struct BadSource {
  const char* source;
  const char* location;  // line:col
  const char* message;
};

class RezcErrors : public testing::TestWithParam<BadSource> {};

TEST_P(RezcErrors, ReportOneLineWithPositionAndWriteNothing) {
  const std::string source = TempPath("bad.r");
  const std::string output = TempPath("bad.rsrc");
  // The cases share one output path, so a file left by an earlier run is removed; otherwise the
  // last check could not tell who wrote it.
  std::remove(output.c_str());
  std::ofstream(source, std::ios::binary) << GetParam().source;
  const RunResult result = RunRezc(source + " -o " + output);
  EXPECT_EQ(result.exitCode, 1);
  // rfind with position 0 can match only at the start, so the line must begin with the path and
  // the position.
  EXPECT_EQ(result.output.rfind(source + ":" + GetParam().location + ": ", 0), 0u) << result.output;
  EXPECT_NE(result.output.find(GetParam().message), std::string::npos) << result.output;
  // Exactly one line end: a second message after the first error would fail here.
  EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1) << result.output;
  EXPECT_FALSE(Exists(output));
}

// Lines and columns count from 1, and a column can point inside a text: in the first case the two
// spaces, the quote, the x and a space put the snowman at 3:6. A missing brace is reported where
// the source ends, which is 2:1 after the line break.
INSTANTIATE_TEST_SUITE_P(
    Sources, RezcErrors,
    testing::Values(BadSource{"resource 'STR#' 1 {\n  \"ok\",\n  \"x ☃ y\"\n}\n", "3:6", "U+2603"},
                    BadSource{"resource 'STR#' 1 { \"ab\" \n", "2:1", "expected '}'"},
                    BadSource{"resource 'STR' 1 { }", "1:10", "four characters"},
                    BadSource{"resource 'DITL' 1 {\n button 2 {0,0,1,1} \"a\";\n}", "2:9", "expected item 1"},
                    BadSource{"resource 'MENU' 1 { item \"a\" bold; }", "1:30", "expected ';'"},
                    BadSource{"resource 'DLOG' 1 { title \"x\"; }", "1:19", "needs its bounds"},
                    BadSource{"resource 'STR#' 1 { }\nresource 'STR#' 1 { }", "2:1", "defined twice"},
                    BadSource{"resource 'DITL' 1 { user 1 {5, 0, 1, 1}; }", "1:29", "bottom >= top"},
                    BadSource{"resource 'STR#' 70000 { }", "1:17", "resource ID"},
                    BadSource{"resource 'STR#' 1 { \"unterminated }", "1:21", "not closed"},
                    BadSource{"resource 'STR#' 1 { \"\xff\" }", "1:22", "not valid UTF-8"}));

TEST(Rezc, TextsOverTheirLimitAreRejected) {
  const std::string source = TempPath("long.r");
  // 256 is one more than a length byte can hold. The error points to the opening quote in column
  // 21, not to the character that is too many.
  std::ofstream(source) << "resource 'STR#' 1 { \"" << std::string(256, 'x') << "\" }";
  const RunResult result = RunRezc(source + " -o " + TempPath("long.rsrc"));
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.output.find(":1:21: text is longer than 255"), std::string::npos) << result.output;
}

TEST(Rezc, ListShowsEachResource) {
  const std::string source = TempPath("list.r");
  const std::string output = TempPath("list.rsrc");
  std::ofstream(source) << "resource 'STR#' 5 \"Names\" { \"a\" }";
  ASSERT_EQ(RunRezc(source + " -o " + output).exitCode, 0);
  const RunResult listing = RunRezc("--list " + output);
  EXPECT_EQ(listing.exitCode, 0);
  // The spaces belong to the expected text, so a change to the width of the listing's columns has
  // to be made here as well.
  EXPECT_NE(listing.output.find("'STR#'      5"), std::string::npos) << listing.output;
  EXPECT_NE(listing.output.find("Names"), std::string::npos) << listing.output;
}

}  // namespace
