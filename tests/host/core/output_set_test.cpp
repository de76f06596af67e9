// The output rules every command follows: clashes refused before anything is
// written, exclusive temporary files, all outputs replaced together or none.
#include "host/core/output_set.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <regex>

#include "tests/support/temp_dir_fixture.h"

namespace lumet {
namespace {

namespace fs = std::filesystem;

using OutputSetTest = TempDirFixture;

TEST_F(OutputSetTest, TheSameFileUnderAnySpellingClashesAndTheMessageNamesBoth) {
  Write("doc.json", "{}");
  fs::create_directory(dir / "sub");
  fs::create_symlink(dir / "doc.json", dir / "link.json");
  fs::create_hard_link(dir / "doc.json", dir / "hard.json");
  const struct {
    std::string input;   // empty: none
    std::string first;   // an output
    std::string second;  // another output; empty: none
  } clashes[] = {
      {"doc.json", "doc.json", ""},  {"doc.json", "./doc.json", ""},    {"doc.json", "sub/../doc.json", ""},
      {"doc.json", "link.json", ""}, {"doc.json", "hard.json", ""},     {"", "new.csv", "new.csv"},
      {"", "new.csv", "./new.csv"},  {"", "new.csv", "sub/../new.csv"},
  };
  for (const auto& c : clashes) {
    OutputSet files;
    auto path = [&](const std::string& name) { return (dir / name).string(); };
    if (!c.input.empty()) files.AddInput(path(c.input), "-d");
    try {
      files.AddOutput(path(c.first), "-o");
      if (!c.second.empty()) files.AddOutput(path(c.second), "--plot");
      ADD_FAILURE() << c.first << " and " << (c.second.empty() ? c.input : c.second) << " were let through";
    } catch (const OutputClash& clash) {
      const std::string message = clash.what();
      EXPECT_NE(message.find(path(c.first)), std::string::npos) << message;
      EXPECT_NE(message.find(path(c.second.empty() ? c.input : c.first)), std::string::npos) << message;
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
  }
  EXPECT_EQ(Files(), (std::vector<std::string>{"doc.json", "hard.json", "link.json", "sub"}));
  EXPECT_EQ(Read("doc.json"), "{}");
}

TEST_F(OutputSetTest, DifferentFilesStandardOutputAndOneInPlaceDocumentPass) {
  Write("doc.json", "{}");
  OutputSet files;
  files.AddInput(PathOf("doc.json"), "-d");
  files.AddInput(PathOf("doc.json"), "--again");  // reading a file twice is no clash
  files.AddOutput("-", "-o");
  files.AddOutput("-", "--also");
  files.AddOutput(PathOf("a.csv"), "-o");
  files.AddOutput(PathOf("a.png"), "--plot");
  OutputSet inPlace;
  inPlace.AddInPlace(PathOf("doc.json"), "the document");
  EXPECT_THROW(inPlace.AddOutput(PathOf("./doc.json"), "-o"), OutputClash);
}

TEST_F(OutputSetTest, AllOutputsAppearTogetherOnCommitWithTheReplacedFilesPermissions) {
  Write("a.csv", "old");
  ASSERT_EQ(::chmod(PathOf("a.csv").c_str(), 0640), 0);
  OutputSet files;
  OutputFile& csv = files.AddOutput(PathOf("a.csv"), "-o");
  OutputFile& png = files.AddOutput(PathOf("a.png"), "--plot");
  std::fputs("new", csv.Open());
  std::fputs("picture", png.Open());
  // While they are written, only the temporary files are new, each named
  // ".lumet-" and ten random letters in the target's folder.
  const std::regex temporary(R"(\.lumet-[a-z]{10})");
  EXPECT_TRUE(std::regex_match(fs::path(csv.TemporaryPath()).filename().string(), temporary)) << csv.TemporaryPath();
  EXPECT_EQ(fs::path(csv.TemporaryPath()).parent_path(), dir);
  EXPECT_NE(csv.TemporaryPath(), png.TemporaryPath());
  struct stat info {};
  ASSERT_EQ(::stat(csv.TemporaryPath().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(Read("a.csv"), "old");
  EXPECT_FALSE(fs::exists(dir / "a.png"));
  files.Commit();
  EXPECT_EQ(Files(), (std::vector<std::string>{"a.csv", "a.png"}));
  EXPECT_EQ(Read("a.csv"), "new");
  EXPECT_EQ(Read("a.png"), "picture");
  ASSERT_EQ(::stat(PathOf("a.csv").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(OutputSetTest, ASetEndedWithoutCommitReplacesNothingAndLeavesNoTemporary) {
  Write("a.csv", "old");
  {
    OutputSet files;
    std::fputs("new", files.AddOutput(PathOf("a.csv"), "-o").Open());
    std::fputs("picture", files.AddOutput(PathOf("a.png"), "--plot").Open());
  }
  EXPECT_EQ(Files(), std::vector<std::string>{"a.csv"});
  EXPECT_EQ(Read("a.csv"), "old");
}

// While one lives, the temporary names are known in advance: each draw is ten
// copies of the next byte, so the names run ".lumet-aaaaaaaaaa", ".lumet-bbbbbbbbbb", ...
class ChosenTemporaryNames {
 public:
  ChosenTemporaryNames() {
    previous_ = SetTemporaryNameSource([this](uint8_t* bytes, size_t count) { std::memset(bytes, next_++, count); });
  }
  ~ChosenTemporaryNames() { SetTemporaryNameSource(std::move(previous_)); }

 private:
  uint8_t next_ = 0;
  RandomBytesSource previous_;
};

TEST_F(OutputSetTest, NamesPlantedWhereTheTemporaryWillBeAreNeitherFollowedNorReused) {
  // Someone who guessed the first temporary name put a link to a victim there,
  // or a file of their own; the output itself is a link to the victim too.
  const struct {
    std::string folder;
    bool link;
  } plants[] = {{"link", true}, {"file", false}};
  for (const auto& plant : plants) {
    SCOPED_TRACE(plant.folder);
    fs::create_directory(dir / plant.folder);
    Write(plant.folder + "/victim", "precious");
    const fs::path planted = dir / plant.folder / ".lumet-aaaaaaaaaa";
    if (plant.link)
      fs::create_symlink(dir / plant.folder / "victim", planted);
    else
      Write(plant.folder + "/.lumet-aaaaaaaaaa", "planted");
    fs::create_symlink(dir / plant.folder / "victim", dir / plant.folder / "out.csv");

    ChosenTemporaryNames names;
    OutputSet files;
    OutputFile& output = files.AddOutput(PathOf(plant.folder + "/out.csv"), "-o");
    std::fputs("rows", output.Open());
    EXPECT_EQ(output.TemporaryPath(), PathOf(plant.folder + "/.lumet-bbbbbbbbbb"));
    files.Commit();

    EXPECT_EQ(Read(plant.folder + "/victim"), "precious");
    EXPECT_FALSE(fs::is_symlink(dir / plant.folder / "out.csv"));
    EXPECT_EQ(Read(plant.folder + "/out.csv"), "rows");
    EXPECT_EQ(fs::is_symlink(planted), plant.link);
    EXPECT_EQ(Read(plant.folder + "/.lumet-aaaaaaaaaa"), plant.link ? "precious" : "planted");
  }
}

TEST_F(OutputSetTest, ALongOutputNameStillHasRoomForItsTemporary) {
  const std::string name = std::string(251, 'n') + ".csv";  // 255 bytes, the most a name may have
  OutputSet files;
  std::fputs("rows", files.AddOutput(PathOf(name), "-o").Open());
  files.Commit();
  EXPECT_EQ(Read(name), "rows");
}

// A sparse file stands in for a recording past 4 GiB: the offsets are 64 bits
// wide on i386 too, so the write lands where it was asked to.
TEST_F(OutputSetTest, OutputsPassFourGibibytes) {
  constexpr off_t Beyond = (off_t(1) << 32) + 5;
  OutputSet files;
  std::FILE* stream = files.AddOutput(PathOf("big.csv"), "-o").Open();
  ASSERT_EQ(fseeko(stream, Beyond, SEEK_SET), 0);
  ASSERT_EQ(std::fputc('x', stream), 'x');
  files.Commit();
  EXPECT_EQ(fs::file_size(dir / "big.csv"), uintmax_t(Beyond) + 1);
}

TEST_F(OutputSetTest, AWriteErrorIsReportedWithTheFileAndNothingIsReplaced) {
  OutputSet files;
  OutputFile& output = files.AddOutput(PathOf("a.csv"), "-o");
  std::FILE* stream = output.Open();
  // A stream that cannot be written stands for a full disc.
  std::FILE* full = std::freopen("/dev/full", "w", stream);
  ASSERT_NE(full, nullptr);
  std::fputs("rows", full);
  std::fflush(full);
  try {
    output.Check();
    ADD_FAILURE() << "the write error went unseen";
  } catch (const OutputError& error) {
    EXPECT_EQ(error.error, ENOSPC);
    EXPECT_NE(std::string(error.what()).find(PathOf("a.csv")), std::string::npos) << error.what();
  }
  files.Abort();
  EXPECT_TRUE(Files().empty());
}

// Outputs that exist as something other than a regular file stay what they
// are: refused in one line, before anything is written.
TEST_F(OutputSetTest, AnOutputThatIsNotARegularFileIsRefusedAndLeftAsItIs) {
  ASSERT_EQ(::mkfifo(PathOf("fifo").c_str(), 0644), 0);
  fs::create_directory(dir / "folder");
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = PathOf("socket");
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  fs::create_symlink(dir / "fifo", dir / "to-fifo");
  fs::create_symlink("/proc/self/fd/1", dir / "to-stdout");
  struct Case {
    std::string name;
    std::string kind;  // what the message calls it
  };
  std::vector<Case> cases = {{"fifo", "is a FIFO"},
                             {"folder", "is a folder"},
                             {"socket", "is a socket"},
                             {"to-fifo", "is a link to a FIFO"},
                             {"to-stdout", "leads to /proc/self/fd/1"}};
  // A device node needs root; where one can be made, it is refused as well.
  if (::mknod(PathOf("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
    cases.push_back({"null", "is a character device"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    struct stat before {};
    ASSERT_EQ(::lstat(PathOf(c.name).c_str(), &before), 0);
    OutputSet files;
    try {
      files.AddOutput(PathOf(c.name), "--plot");
      ADD_FAILURE() << "let through";
    } catch (const OutputRefused& refused) {
      EXPECT_EQ(std::string(refused.what()), "--plot " + PathOf(c.name) + " " + c.kind +
                                                 (c.name == "to-stdout" ? " (the process's open files)" : "") +
                                                 ", not a regular file: nothing was written");
    }
    EXPECT_THROW(files.AddInPlace(PathOf(c.name), "-d"), OutputRefused);
    struct stat after {};
    ASSERT_EQ(::lstat(PathOf(c.name).c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_ino, before.st_ino);
  }
  ::close(listener);
}

// A new file takes the permission bits of the one it replaces and never its
// setuid, setgid or sticky bit; a file in a new name gets 0666 less the umask.
TEST_F(OutputSetTest, ANewFileTakesOnlyThePermissionBitsOfTheOldOne) {
  const struct {
    mode_t old;  // 0: no old file
    mode_t expected;
  } cases[] = {{06755, 0755}, {02640, 0640}, {01666, 0666}, {04700, 0700}, {0, 0644}};
  const mode_t umaskBefore = ::umask(022);
  for (const auto& c : cases) {
    const std::string name = "m" + std::to_string(c.old);
    if (c.old != 0) {
      Write(name, "old");
      ASSERT_EQ(::chmod(PathOf(name).c_str(), c.old), 0);
    }
    OutputSet files;
    std::fputs("new", files.AddOutput(PathOf(name), "-o").Open());
    files.Commit();
    struct stat info {};
    ASSERT_EQ(::stat(PathOf(name).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, c.expected) << std::oct << c.old;
  }
  ::umask(umaskBefore);
}

// A document updated in place through a link: the target is written, through
// a temporary beside it, and the link stays; a link to nothing is refused.
TEST_F(OutputSetTest, AFileUpdatedInPlaceThroughALinkKeepsTheLink) {
  fs::create_directory(dir / "real");
  Write("real/doc.json", "old");
  fs::create_symlink("real/doc.json", dir / "doc.json");
  ReplaceFileContents(PathOf("doc.json"), "new");
  EXPECT_TRUE(fs::is_symlink(dir / "doc.json"));
  EXPECT_EQ(fs::read_symlink(dir / "doc.json"), "real/doc.json");
  EXPECT_EQ(Read("real/doc.json"), "new");
  EXPECT_EQ(Files(), (std::vector<std::string>{"doc.json", "real"}));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "real"), fs::directory_iterator()), 1);

  fs::create_symlink("gone.json", dir / "dangling.json");
  OutputSet files;
  try {
    files.AddInPlace(PathOf("dangling.json"), "-d");
    ADD_FAILURE() << "a link to nothing was let through";
  } catch (const OutputRefused& refused) {
    EXPECT_EQ(std::string(refused.what()),
              "-d " + PathOf("dangling.json") + " is a link to gone.json, which does not exist: nothing was written");
  }
  EXPECT_FALSE(fs::exists(dir / "gone.json"));
}

// Commit checks every target before it renames any: one that became a folder
// or a FIFO since it was added stops the run, and every target stays as it was.
TEST_F(OutputSetTest, ATargetThatCannotBeReplacedAnyMoreStopsTheCommit) {
  const struct {
    const char* name;
    std::function<void(const std::string&)> make;
    std::string reason;
  } cases[] = {
      {"p.png", [](const std::string& path) { fs::create_directory(path); }, "Is a directory"},
      {"f.png", [](const std::string& path) { ::mkfifo(path.c_str(), 0644); }, "it is not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write("a.csv", "old");
    OutputSet files;
    std::fputs("new", files.AddOutput(PathOf("a.csv"), "-o").Open());
    std::fputs("picture", files.AddOutput(PathOf(c.name), "--plot").Open());
    c.make(PathOf(c.name));
    struct stat before {};
    ASSERT_EQ(::lstat(PathOf(c.name).c_str(), &before), 0);
    try {
      files.Commit();
      ADD_FAILURE() << "committed";
    } catch (const OutputError& error) {
      EXPECT_EQ(std::string(error.what()), "cannot replace " + PathOf(c.name) + ": " + c.reason);
    }
    EXPECT_EQ(Read("a.csv"), "old");
    struct stat after {};
    ASSERT_EQ(::lstat(PathOf(c.name).c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(Files(), (std::vector<std::string>{"a.csv", c.name}));
    fs::remove(PathOf(c.name));
  }
}

}  // namespace
}  // namespace lumet
