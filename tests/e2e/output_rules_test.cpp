// The rules every output of the lumet command follows, tried as a user (or a
// hostile file) would: outputs that are not regular files, outputs that are
// files the run reads, links at an output's name, a full file system, and a
// summary that cannot be written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <fstream>

#include "tests/e2e/e2e_tools.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir_fixture.h"
#include "tests/support/test_paths.h"

namespace {

namespace fs = std::filesystem;

class OutputRules : public TempDirFixture {
 protected:
  // A copy of the built program in the folder (bin/ with lumet, its resource
  // file and the bundle, and lib/), so that a run may aim at its own files
  // without putting the build at risk. Answers the copy's lumet.
  std::string CopyOfLumet() {
    fs::create_directories(dir / "bin");
    fs::create_directories(dir / "lib");
    for (const char* name : {"lumet", "lumet.rsrc", "Wavelore.bundle"})
      fs::copy(LumetBinDir() + "/" + name, dir / "bin" / name, fs::copy_options::recursive);
    for (const char* name : {"liblumet.so", "libtoolbox.so"})
      fs::copy(LumetBinDir() + "/../lib/" + name, dir / "lib" / name);
    return PathOf("bin/lumet");
  }
  // Runs script with bash inside the folder "small", an 8 MiB file system of
  // its own (a tmpfs in a mount namespace of the script's own, gone when it
  // ends), with $LUMET the built lumet. False when this machine lets no test mount one.
  bool OnSmallFileSystem(const std::string& script) {
    fs::create_directories(dir / "small");
    Write("script.sh", script);
    const CommandResult result =
        RunCommand(ProgramPath("unshare"), {"-m", "bash", "-c",
                                            "cd \"$2\" && { mount -t tmpfs -o size=8m tmpfs small || exit 99; } && cd "
                                            "small && LUMET=\"$1\" bash ../script.sh",
                                            "bash", LumetExecutable(), dir.string()});
    return result.exitCode != 99 && result.exitCode != 127 && result.exitCode != -1;
  }
};

// EDFlib writes through a stream of its own and reports success on a full
// disk; the plot's PNG library prints a line of its own; a snapshot used to
// leave its old file cut short. On a full file system each is one line with
// the system's reason, and every old file stays whole.
TEST_F(OutputRules, OnAFullFileSystemEveryOutputSaysWhyAndReplacesNothing) {
  Write("snapshot.txt", "wait 1\nsnapshot s.png\nkey escape\n");
  const std::string script =
      "for f in o.edf p.png s.png c.csv w.wav; do echo old > $f; done\n"
      // 1,100,000 records of 0.1 s, far more than fit
      "\"$LUMET\" record --rate 100 --seconds 110000 -o o.edf --quiet 2>../edf.err; echo $? >../edf.rc\n"
      "head -c 9000000 /dev/zero > fill 2>/dev/null\n"
      "for f in c.csv w.wav; do \"$LUMET\" record --rows 2000000 -o $f --quiet 2>../$f.err;"
      " echo $? >../$f.rc; done\n"
      "\"$LUMET\" record --rows 10 -o - --plot p.png --quiet 2>../plot.err >/dev/null; echo $? >../plot.rc\n"
      "\"$LUMET\" settings --headless --events ../snapshot.txt --snapshot-dir . 2>../snapshot.err >/dev/null;"
      " echo $? >../snapshot.rc\n"
      "rm fill; ls -A >../listing; cat o.edf p.png s.png c.csv w.wav >../after\n";
  if (!OnSmallFileSystem(script)) GTEST_SKIP() << "no file system of our own can be mounted here";
  EXPECT_EQ(Read("edf.rc"), "1\n");
  EXPECT_EQ(Read("edf.err"), "lumet: cannot write o.edf: No space left on device\n");
  for (const char* file : {"c.csv", "w.wav"}) {
    EXPECT_EQ(Read(std::string(file) + ".rc"), "1\n") << file;
    EXPECT_EQ(Read(std::string(file) + ".err"),
              "lumet: cannot write " + std::string(file) + ": No space left on device\n");
  }
  EXPECT_EQ(Read("plot.rc"), "1\n");
  EXPECT_EQ(Read("plot.err"), "lumet: cannot write p.png: No space left on device\n");
  EXPECT_EQ(Read("snapshot.rc"), "1\n");
  EXPECT_NE(Read("snapshot.err").find("script line 2: cannot write ./s.png: No space left on device\n"),
            std::string::npos)
      << Read("snapshot.err");
  EXPECT_EQ(Read("listing"), "c.csv\no.edf\np.png\ns.png\nw.wav\n");
  EXPECT_EQ(Read("after"), "old\nold\nold\nold\nold\n");
}

// An output that exists and is not a regular file stays what it is: exit 2
// and one line before anything is written, the other output untouched.
TEST_F(OutputRules, OutputsThatAreNotRegularFilesAreRefusedBeforeAnythingIsWritten) {
  ASSERT_EQ(::mkfifo(PathOf("fifo.csv").c_str(), 0644), 0);
  fs::create_directory(dir / "folder.png");
  fs::create_symlink("/proc/self/fd/1", dir / "stdout.png");
  fs::create_symlink("fifo.csv", dir / "to-fifo.png");
  std::vector<std::pair<std::string, std::string>> cases = {
      {"-o fifo.csv", "-o " + PathOf("fifo.csv") + " is a FIFO"},
      {"--plot folder.png", "--plot " + PathOf("folder.png") + " is a folder"},
      {"--plot stdout.png", "--plot " + PathOf("stdout.png") + " leads to /proc/self/fd/1"},
      {"--plot to-fifo.png", "--plot " + PathOf("to-fifo.png") + " is a link to a FIFO"},
  };
  // Run as root, the test makes a device node of its own too.
  if (::mknod(PathOf("null.csv").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
    cases.push_back({"-o null.csv", "-o " + PathOf("null.csv") + " is a character device"});
  for (const auto& [arguments, refusal] : cases) {
    SCOPED_TRACE(arguments);
    Write("old.csv", "old");
    std::vector<std::string> all{"record", "--rows", "10", "-o", PathOf("old.csv"), "--plot", PathOf("new.png")};
    const size_t space = arguments.find(' ');
    const std::string option = arguments.substr(0, space);
    auto at = std::find(all.begin(), all.end(), option);
    *(at + 1) = PathOf(arguments.substr(space + 1));
    const CommandResult result = RunLumet(all);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(
        Lines(result.err),
        std::vector<std::string>{
            "lumet: " + refusal +
            (option == "--plot" && arguments.find("stdout") != std::string::npos ? " (the process's open files)" : "") +
            ", not a regular file: nothing was written"});
    EXPECT_EQ(Read("old.csv"), "old");
    EXPECT_FALSE(fs::exists(dir / "new.png"));
  }
  EXPECT_TRUE(fs::is_fifo(dir / "fifo.csv"));
  EXPECT_TRUE(fs::is_directory(dir / "folder.png"));
  EXPECT_TRUE(fs::is_symlink(dir / "stdout.png"));
}

// lumet with these arguments in the folder, as another user (nobody) when the
// test runs as root, who may do anything: the rules of folders and sticky bits
// are for the others.
CommandResult RunAsUser(const std::vector<std::string>& arguments) {
  if (geteuid() != 0) return RunLumet(arguments);
  std::vector<std::string> all{"--reuid=65534", "--regid=65534", "--clear-groups", LumetExecutable()};
  all.insert(all.end(), arguments.begin(), arguments.end());
  return RunCommand(ProgramPath("setpriv"), all);
}

// What would refuse a file when it is put in place refuses it before the first
// row is sampled: a name too long for the folder, a folder that cannot be
// written, another user's file in a sticky folder. One line, exit 2, no summary,
// every file as it was.
TEST_F(OutputRules, WhatWouldFailAtTheCommitIsRefusedBeforeTheRun) {
  fs::permissions(dir, fs::perms(0755));
  fs::create_directory(dir / "locked");
  fs::create_directory(dir / "shared");
  Write("locked/old.csv", "old");
  Write("shared/theirs.csv", "old");  // root's, when the test is root
  fs::permissions(dir / "locked", fs::perms(0555));
  fs::permissions(dir / "shared", fs::perms(01777));
  const std::string longName = std::string(252, 'b') + ".wav";
  struct Case {
    std::string output;
    std::string refusal;
    bool otherUser;  // needs a file of another user
  };
  const Case cases[] = {
      {PathOf(longName), "the name is 256 bytes long, more than the 255 the folder " + dir.string() + " allows", false},
      {PathOf("locked/old.csv"), "cannot write in the folder " + PathOf("locked") + ": Permission denied", false},
      {PathOf("absent/new.csv"), "the folder " + PathOf("absent") + ": No such file or directory", false},
      {PathOf("shared/theirs.csv"),
       "Operation not permitted (the file belongs to another user and the folder " + PathOf("shared") + " is sticky)",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    if (c.otherUser && geteuid() != 0) continue;  // no file of another user to try
    const CommandResult result = RunAsUser({"record", "--live", "--seconds", "3", "-o", c.output});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(Lines(result.err),
              std::vector<std::string>{"lumet: -o " + c.output + ": " + c.refusal + ": nothing was written"});
    EXPECT_EQ(result.out, "");  // no summary: nothing was sampled
  }
  EXPECT_EQ(Files(), (std::vector<std::string>{"locked", "shared"}));
  EXPECT_EQ(Files("locked"), std::vector<std::string>{"old.csv"});
  EXPECT_EQ(Files("shared"), std::vector<std::string>{"theirs.csv"});
  EXPECT_EQ(Read("shared/theirs.csv"), "old");

  // The settings command checks its document's folder before the dialog opens.
  Write("ok.txt", "click 1\n");
  const CommandResult settings =
      RunAsUser({"settings", "--headless", "--events", PathOf("ok.txt"), "-d", PathOf("locked/doc.json")});
  EXPECT_EQ(settings.exitCode, 2);
  EXPECT_EQ(Lines(settings.err), std::vector<std::string>{"lumet: the document " + PathOf("locked/doc.json") +
                                                          ": cannot write in the folder " + PathOf("locked") +
                                                          ": Permission denied: nothing was written"});
  EXPECT_EQ(settings.out, "");
  fs::permissions(dir / "locked", fs::perms(0755));

  // A snapshot folder the command makes is checked once it is there.
  Write("shot.txt", "snapshot s.png\nclick 2\n");
  const CommandResult made =
      RunLumet({"settings", "--headless", "--events", PathOf("shot.txt"), "--snapshot-dir", PathOf("made/here")});
  EXPECT_EQ(made.exitCode, 0) << made.err;
  EXPECT_TRUE(fs::is_regular_file(dir / "made" / "here" / "s.png"));
}

// The program's own files are inputs of every run: no output and no snapshot
// may replace one, and the program still runs afterwards.
TEST_F(OutputRules, NoOutputIsAFileTheProgramReads) {
  const std::string lumet = CopyOfLumet();
  const struct {
    const char* file;
    const char* role;
  } files[] = {
      {"bin/lumet", "the lumet executable"},
      {"bin/lumet.rsrc", "the host's resource file"},
      {"bin/Wavelore.bundle/Contents/Linux/wavelore.so", "the bundle's code"},
      {"bin/Wavelore.bundle/Contents/Resources/wavelore.rsrc", "the bundle's resource file"},
      {"lib/liblumet.so", "the host's library"},
      {"lib/libtoolbox.so", "the toolbox's library"},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.file);
    const std::string before = Read(f.file);
    const CommandResult plot =
        RunCommand(lumet, {"record", "--rows", "10", "-o", PathOf("r.csv"), "--plot", PathOf(f.file)});
    EXPECT_EQ(plot.exitCode, 2);
    EXPECT_EQ(Lines(plot.err), std::vector<std::string>{"lumet: --plot " + PathOf(f.file) + " is the same file as " +
                                                        f.role + " " + PathOf(f.file) + ": nothing was written"});
    Write("snapshot.txt", std::string("snapshot ") + PathOf(f.file) + "\nclick 2\n");
    const CommandResult snapshot = RunCommand(lumet, {"settings", "--headless", "--events", PathOf("snapshot.txt")});
    EXPECT_EQ(snapshot.exitCode, 2);
    EXPECT_NE(snapshot.err.find("is the same file as " + std::string(f.role)), std::string::npos) << snapshot.err;
    EXPECT_EQ(Read(f.file), before);
  }
  EXPECT_FALSE(fs::exists(dir / "r.csv"));
  EXPECT_EQ(RunCommand(lumet, {"record", "--rows", "10", "-o", PathOf("r.csv"), "--quiet"}).exitCode, 0);
}

// A snapshot's name that is a link is replaced by the picture; the link's target stays.
// Every file mapped into the process is an input, the system's libraries too:
// a copy of one that the loader took from LD_LIBRARY_PATH is never replaced.
TEST_F(OutputRules, NoOutputIsALibraryTheProcessLoaded) {
  fs::create_directory(dir / "lib");
  const std::string library = PathOf("lib/libminizip.so.1");
  const CommandResult ldd = RunCommand(ProgramPath("ldd"), {LumetExecutable()});
  const size_t at = ldd.out.find("libminizip.so.1 => ");
  ASSERT_NE(at, std::string::npos) << ldd.out;
  const size_t from = at + std::string("libminizip.so.1 => ").size();
  fs::copy_file(ldd.out.substr(from, ldd.out.find(' ', from) - from), library);
  const std::string before = Read("lib/libminizip.so.1");
  Write("shot.txt", "snapshot " + library + "\nclick 2\n");
  const std::vector<std::string> environment{"LD_LIBRARY_PATH=" + PathOf("lib")};
  const struct {
    std::vector<std::string> arguments;
    std::string refusal;
  } cases[] = {
      {{"record", "--rows", "5", "-o", PathOf("r.csv"), "--plot", library},
       "lumet: --plot " + library + " is the same file as the loaded file " + library + ": nothing was written"},
      {{"settings", "--headless", "--events", PathOf("shot.txt")},
       "lumet: script line 1: snapshot " + library + " is the same file as the loaded file " + library +
           ": nothing was written"},
  };
  for (const auto& c : cases) {
    const CommandResult result = RunLumet(c.arguments, environment);
    EXPECT_EQ(result.exitCode, 2) << c.arguments[0];
    EXPECT_EQ(Lines(result.err), std::vector<std::string>{c.refusal});
  }
  EXPECT_EQ(Read("lib/libminizip.so.1"), before);
  EXPECT_EQ(Files(), (std::vector<std::string>{"lib", "shot.txt"}));
}

TEST_F(OutputRules, ASnapshotReplacesALinkAndLeavesItsTarget) {
  Write("victim.txt", "precious");
  fs::create_symlink("victim.txt", dir / "vlink.png");
  Write("snapshot.txt", "wait 1\nsnapshot vlink.png\nkey escape\n");
  const CommandResult result =
      RunLumet({"settings", "--headless", "--events", PathOf("snapshot.txt"), "--snapshot-dir", dir.string()});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(Read("victim.txt"), "precious");
  EXPECT_FALSE(fs::is_symlink(dir / "vlink.png"));
  EXPECT_EQ(Read("vlink.png").substr(0, 4), "\x89PNG");
}

// lumet settings updates a document that is a link where it lies, as editors
// do: the target is new, the link stays; a link to nothing is refused.
TEST_F(OutputRules, TheSettingsDocumentBehindALinkIsUpdatedAndTheLinkStays) {
  fs::create_directory(dir / "real");
  Write("ok.txt", "key right\ntype +t\nclick 1\n");
  ASSERT_EQ(RunLumet({"settings", "--headless", "--events", PathOf("ok.txt"), "-d", PathOf("real/doc.json")}).exitCode,
            0);
  const std::string before = Read("real/doc.json");
  fs::create_symlink("real/doc.json", dir / "doc.json");
  const CommandResult saved =
      RunLumet({"settings", "--headless", "--events", PathOf("ok.txt"), "-d", PathOf("doc.json")});
  EXPECT_EQ(saved.exitCode, 0) << saved.err;
  EXPECT_TRUE(fs::is_symlink(dir / "doc.json"));
  EXPECT_NE(Read("real/doc.json"), before);
  EXPECT_EQ(Files("real"), std::vector<std::string>{"doc.json"});

  fs::create_symlink("gone.json", dir / "dangling.json");
  const CommandResult dangling =
      RunLumet({"settings", "--headless", "--events", PathOf("ok.txt"), "-d", PathOf("dangling.json")});
  EXPECT_EQ(dangling.exitCode, 2);
  EXPECT_EQ(Lines(dangling.err), std::vector<std::string>{"lumet: the document " + PathOf("dangling.json") +
                                                          " is a link to gone.json, which does not exist: "
                                                          "nothing was written"});
  EXPECT_FALSE(fs::exists(dir / "gone.json"));
}

// The summary is written once the files are in place, so it never tells of a
// run that was refused afterwards; a summary that cannot be written is exit 1.
TEST_F(OutputRules, ARunThatCannotWriteItsSummaryHasItsFilesInPlaceAndExitsOne) {
  Write("old.csv", "old");
  const CommandResult result =
      RunCommand(ProgramPath("bash"), {"-c", "\"$0\" record --rows 10 -o \"$1\" --plot \"$2\" >/dev/full",
                                       LumetExecutable(), PathOf("old.csv"), PathOf("new.png")});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "lumet: cannot write standard output: No space left on device\n");
  EXPECT_EQ(Lines(Read("old.csv")).size(), 11u);
  EXPECT_EQ(Files(), (std::vector<std::string>{"new.png", "old.csv", "old.csv-metadata.json"}));
}

}  // namespace
