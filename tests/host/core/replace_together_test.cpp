// Several files put in place at once: when one rename fails, the targets
// renamed before it are put back exactly as they were.
#include "host/core/replace_together.h"

#include <sys/stat.h>

#include <algorithm>

#include "host/core/output_set.h"
#include "tests/support/temp_dir_fixture.h"

namespace lumet {
namespace {

namespace fs = std::filesystem;

class ReplaceTogetherTest : public TempDirFixture {
 protected:
  ino_t Inode(const std::string& name) {
    struct stat info {};
    return ::lstat(PathOf(name).c_str(), &info) == 0 ? info.st_ino : 0;
  }
  BackupNameSource Backups() {
    return [this](const std::string& folder) { return folder + "/backup" + std::to_string(++backups_); };
  }
  int backups_ = 0;
};

TEST_F(ReplaceTogetherTest, AFailedRenamePutsBackEveryTargetRenamedBeforeIt) {
  // An old file, a new name and a link are replaced; the last temporary has
  // gone missing, so its rename fails after the others were done.
  Write("old.csv", "old");
  Write("victim", "precious");
  fs::create_symlink("victim", dir / "link.wav");
  for (const char* name : {"t1", "t2", "t3"}) Write(name, std::string("new ") + name);
  const ino_t oldInode = Inode("old.csv");
  const std::vector<Replacement> replacements = {{PathOf("t1"), PathOf("old.csv")},
                                                 {PathOf("t2"), PathOf("new.png")},
                                                 {PathOf("t3"), PathOf("link.wav")},
                                                 {PathOf("missing"), PathOf("last.edf")}};
  try {
    ReplaceTogether(replacements, Backups());
    ADD_FAILURE() << "a missing temporary was renamed";
  } catch (const OutputError& error) {
    EXPECT_EQ(std::string(error.what()), "cannot replace " + PathOf("last.edf") + ": No such file or directory");
    EXPECT_EQ(error.error, ENOENT);
  }
  EXPECT_EQ(Read("old.csv"), "old");
  EXPECT_EQ(Inode("old.csv"), oldInode);
  EXPECT_TRUE(fs::is_symlink(dir / "link.wav"));
  EXPECT_EQ(Read("victim"), "precious");
  EXPECT_EQ(backups_, 2);  // old.csv and link.wav existed
  // The temporaries stay for their owner to remove; no backup is left.
  EXPECT_EQ(Files(), (std::vector<std::string>{"link.wav", "old.csv", "victim"}));
}

// One target and two (a CSV and its metadata, the default run's outputs),
// old or new, the rename failing at each position: every target as it was.
TEST_F(ReplaceTogetherTest, OneOrTwoTargetsStayAsTheyWereWhicheverRenameFails) {
  const std::vector<std::string> targets = {"run.csv", "run.csv-metadata.json"};
  for (size_t count : {size_t(1), size_t(2)}) {
    for (size_t failing = 0; failing < count; ++failing) {
      for (bool existed : {true, false}) {
        const std::string label = std::to_string(count) + " targets, rename " + std::to_string(failing + 1) +
                                  " failing, " + (existed ? "old" : "new") + " targets";
        std::vector<Replacement> replacements;
        std::vector<ino_t> inodes;
        for (size_t i = 0; i < count; ++i) {
          if (existed) Write(targets[i], "old " + targets[i]);
          inodes.push_back(Inode(targets[i]));
          const std::string temporary = "t" + std::to_string(i);
          if (i != failing) Write(temporary, "new");
          replacements.push_back({PathOf(temporary), PathOf(targets[i])});
        }
        EXPECT_THROW(ReplaceTogether(replacements, Backups()), OutputError) << label;
        std::vector<std::string> left;
        for (size_t i = 0; i < count; ++i) {
          if (existed) {
            EXPECT_EQ(Read(targets[i]), "old " + targets[i]) << label;
            EXPECT_EQ(Inode(targets[i]), inodes[i]) << label;
            left.push_back(targets[i]);
          }
          if (i > failing) left.push_back("t" + std::to_string(i));  // never renamed: its owner removes it
        }
        std::sort(left.begin(), left.end());
        EXPECT_EQ(Files(), left) << label;
        for (const std::string& name : Files()) fs::remove(dir / name);
      }
    }
  }
}

TEST_F(ReplaceTogetherTest, EveryTargetIsReplacedAndNoBackupStays) {
  Write("old.csv", "old");
  Write("t1", "rows");
  Write("t2", "picture");
  ReplaceTogether({{PathOf("t1"), PathOf("old.csv")}, {PathOf("t2"), PathOf("new.png")}}, Backups());
  EXPECT_EQ(Read("old.csv"), "rows");
  EXPECT_EQ(Read("new.png"), "picture");
  EXPECT_EQ(Files(), (std::vector<std::string>{"new.png", "old.csv"}));
}

}  // namespace
}  // namespace lumet
