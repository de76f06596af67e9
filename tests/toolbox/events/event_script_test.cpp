// Reading event scripts: the encodings a script may come in, and the file
// names of its snapshots, read once, the same for the check and the snapshot.
#include "toolbox/event_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Feeds script text to an EventScript and compares either its snapshot list or the exact error
// message. Each test parses an accepted script first and then reuses the same object for refused
// ones. This helper joins line number and path, as in "1 ./a.png", so one vector comparison covers
// both and their order.
std::vector<std::string> SnapshotPaths(const toolbox::EventScript& script) {
  std::vector<std::string> paths;
  for (const auto& snapshot : script.Snapshots()) paths.push_back(std::to_string(snapshot.line) + " " + snapshot.path);
  return paths;
}

TEST(EventScriptText, AByteOrderMarkIsSkippedAndWiderEncodingsAreNamed) {
  toolbox::EventScript script;
  std::string error;
  ASSERT_TRUE(script.Parse("\xEF\xBB\xBFsnapshot a.png\nclick 1\n", &error)) << error;
  EXPECT_EQ(SnapshotPaths(script), std::vector<std::string>{"1 ./a.png"});

  // The texts are std::string, most with explicit lengths, because a plain C string would end at
  // the first zero byte. In the first row \0001 is an octal zero followed by the digit 1, which
  // makes 14 bytes.
  const struct {
    std::string text;
    std::string error;
  } refused[] = {
      {std::string("c\0l\0i\0c\0k\0 \0001\0", 14),
       "script line 1: the script looks like UTF-16 (little-endian): it must be UTF-8"},
      {std::string("\xFF\xFE"
                   "c\0",
                   4),
       "script line 1: the script looks like UTF-16 (little-endian): it must be UTF-8"},
      {std::string("\xFE\xFF\0c", 4), "script line 1: the script looks like UTF-16 (big-endian): it must be UTF-8"},
      {std::string("\0\0\xFE\xFF\0\0\0c", 8),
       "script line 1: the script looks like UTF-32 (big-endian): it must be UTF-8"},
      // A mark in the middle of a line is no mark: the verb is unknown.
      {"click 1\n\xEF\xBB\xBFwait 1\n", "script line 2: unknown command \"\xEF\xBB\xBFwait\""},
  };
  for (const auto& c : refused) {
    EXPECT_FALSE(script.Parse(c.text, &error));
    EXPECT_EQ(error, c.error);
  }
}

TEST(EventScriptText, ASnapshotNameIsOneWordTakenAsWritten) {
  toolbox::EventScript script;
  std::string error;
  ASSERT_TRUE(
      script.Parse("snapshot x2\nsnapshot  shift \t\nclick 1\nsnapshot /tmp/abs.png\n# snapshot no.png\n"
                   "snapshot it's.png\n",
                   &error))
      << error;
  script.SetSnapshotFolder("shots");
  EXPECT_EQ(SnapshotPaths(script),
            (std::vector<std::string>{"1 shots/x2", "2 shots/shift", "4 /tmp/abs.png", "6 shots/it's.png"}));

  const struct {
    const char* text;
    const char* error;
  } refused[] = {
      {"snapshot \"x.png\"\n", "script line 1: snapshot takes one file name, without quotes"},
      {"click 1\nsnapshot a\"b\n", "script line 2: snapshot takes one file name, without quotes"},
      {"snapshot \"a b.png\"\n", "script line 1: snapshot takes a file name"},
      {"snapshot a.png b.png\n", "script line 1: snapshot takes a file name"},
      {"snapshot\n", "script line 1: snapshot takes a file name"},
  };
  for (const auto& c : refused) {
    EXPECT_FALSE(script.Parse(c.text, &error)) << c.text;
    EXPECT_EQ(error, c.error);
    // The accepted script above left four snapshots, so an empty list shows that a refused parse
    // drops the earlier result too.
    EXPECT_TRUE(script.Snapshots().empty());
  }
}

}  // namespace
