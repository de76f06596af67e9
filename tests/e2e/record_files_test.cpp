// lumet record as a person runs it, for what it does to files: clashes between
// inputs and outputs, a failed part replacing nothing, write errors on standard
// output, signals during a run, and stored texts that try to break the CSV or
// the terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "tests/support/one_cpu.h"
#include "tests/support/settings_block_builder.h"
#include "tests/support/test_paths.h"

namespace {

namespace fs = std::filesystem;

class RecordFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time in separate folders.
    folder_ = fs::temp_directory_path() / ("wavelore-files-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A process id can come round again, so a folder left by a run that was cut short is cleared
    // first: the tests compare the whole list of files.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string In(const std::string& name) const { return (folder_ / name).string(); }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(In(name), std::ios::binary) << text;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(In(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::vector<std::string> ReadLines(const std::string& name) const {
    std::ifstream in(In(name));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Everything in the folder but the captured streams.
  std::vector<std::string> Files() const {
    // Temporary files are not filtered out, so a comparison with an exact list also proves that a
    // run left none behind. The names are sorted because a directory iterator gives them in no set
    // order.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      const std::string name = entry.path().filename();
      if (name != "out.txt" && name != "err.txt") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // Runs a shell line in the folder ("lumet" stands for the built command); answers its exit status.
  int Shell(const std::string& line) const {
    // lumet is defined as a shell function, so a test's line can use the bare word wherever the
    // built program is. The redirection is appended to the line's text and so belongs to the last
    // command in it.
    const std::string command =
        "cd '" + folder_.string() + "' && lumet() { '" + LumetExecutable() + "' \"$@\"; }; " + line + " 2>err.txt";
    // std::system hands the text to sh, but the lines use bash's PIPESTATUS, so bash is started
    // inside it. The command has single quotes of its own and must pass through Quoted to survive
    // the outer pair. A shell ended by a signal gives -1, which no exit status can equal.
    const int status = std::system(("bash -c '" + Quoted(command) + "'").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  static std::string Quoted(const std::string& text) {
    std::string quoted;
    // Nothing can be escaped inside single quotes, so each quote closes the text, adds an escaped
    // quote and opens it again: it's becomes it'\''s.
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted;
  }

  // lumet record started in the folder with these arguments, streams to
  // out.txt and err.txt, the signal ignored (as nohup does) when one is given.
  pid_t Start(const std::vector<std::string>& arguments, int ignored = 0) const {
    const pid_t child = fork();
    if (child == 0) {
      if (chdir(folder_.c_str()) != 0) _exit(127);
      if (ignored != 0) signal(ignored, SIG_IGN);
      const int out = open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(out, STDOUT_FILENO);
      dup2(err, STDERR_FILENO);
      std::vector<std::string> all{LumetExecutable(), "record", "--quiet"};
      all.insert(all.end(), arguments.begin(), arguments.end());
      std::vector<char*> argv;
      for (std::string& argument : all) argv.push_back(argument.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    return child;
  }
  // Waits until a temporary file in the folder holds at least bytes bytes.
  bool WaitForTemporary(uintmax_t bytes) const {
    for (int attempt = 0; attempt < 1000; ++attempt) {
      for (const auto& entry : fs::directory_iterator(folder_)) {
        std::error_code ignored;
        if (entry.path().filename().string().rfind(".lumet-", 0) == 0 && entry.file_size(ignored) >= bytes) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  static int ExitStatus(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path folder_;
};

TEST_F(RecordFilesTest, AnOutputThatIsAnInputOrTheOtherOutputIsRefusedBeforeAnythingIsWritten) {
  const std::string document = R"({"lumetDocument": 1, "host": {"channelCount": 2}})";
  const std::vector<uint8_t> block = testing_blocks::BuildCompactBlock(testing_blocks::DefaultBlockLayout());
  // first is the name the message must begin its complaint with, second one it must also hold.
  // x.csv does not exist in its cases, so that clash must be found between two files not yet
  // there, even when one is spelt ./x.csv. link.wav reaches doc.json through a symbolic link.
  const struct {
    const char* arguments;
    const char* first;
    const char* second;
  } cases[] = {
      {"-d doc.json -o r.csv --plot doc.json", "doc.json", "doc.json"},
      {"-o x.csv --plot x.csv", "x.csv", "x.csv"},
      {"-o x.csv --plot ./x.csv", "./x.csv", "x.csv"},
      {"-d doc.csv -o doc.csv", "doc.csv", "doc.csv"},
      {"-d doc.json -o link.wav", "link.wav", "doc.json"},
      {"--block b.csv -o b.csv", "b.csv", "b.csv"},
  };
  for (const auto& c : cases) {
    // The inputs and the link are made afresh for each case, so that damage done in one cannot
    // show up in the next.
    Write("doc.json", document);
    Write("doc.csv", document);
    Write("b.csv", std::string(block.begin(), block.end()));
    fs::remove(folder_ / "link.wav");
    fs::create_symlink("doc.json", folder_ / "link.wav");
    EXPECT_EQ(Shell(std::string("lumet record --rows 5 ") + c.arguments), 2) << c.arguments;
    const std::string error = Read("err.txt");
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
    EXPECT_NE(error.find(std::string(c.first) + " is the same file as"), std::string::npos) << error;
    EXPECT_NE(error.find(c.second), std::string::npos) << error;
    // Neither r.csv nor x.csv may appear: the refusal has to come before any output is created.
    EXPECT_EQ(Files(), (std::vector<std::string>{"b.csv", "doc.csv", "doc.json", "link.wav"})) << c.arguments;
    EXPECT_EQ(Read("doc.json"), document);
    EXPECT_EQ(Read("doc.csv"), document);
  }
}

// The picture (some 11 kB) is the one output over the file-size limit.
TEST_F(RecordFilesTest, AFailedPlotReplacesNoOutput) {
  Write("old.csv", "old");
  EXPECT_EQ(Shell("ulimit -f 8; lumet record --rows 10 -o old.csv --plot p.png"), 1);
  EXPECT_EQ(Read("err.txt"), "lumet: cannot write p.png: File too large\n");
  EXPECT_EQ(Files(), std::vector<std::string>{"old.csv"});
  EXPECT_EQ(Read("old.csv"), "old");
}

TEST_F(RecordFilesTest, AFullStandardOutputIsOneLineAndExitOneInEveryCommand) {
  // Every write to /dev/full fails for want of space. The first command sends its table there,
  // while the second has its table in r.csv and fails on what it prints besides.
  for (const char* command : {"lumet record --rows 2000 -o -", "lumet record --rows 5 -o r.csv", "lumet show",
                              "lumet info", "lumet eval t 1 2"}) {
    EXPECT_EQ(Shell(std::string(command) + " >/dev/full"), 1) << command;
    const auto errors = ReadLines("err.txt");
    ASSERT_EQ(errors.size(), 1u) << command << ": " << Read("err.txt");
    EXPECT_EQ(errors.back(), "lumet: cannot write standard output: No space left on device") << command;
  }
}

TEST_F(RecordFilesTest, AClosedPipeEndsTheRecordingQuietly) {
  // SIGPIPE ignored, so the command sees the write error itself.
  EXPECT_EQ(Shell("trap \"\" PIPE; lumet record --rows 400000 -o - | head -c 100 >/dev/null; "
                  "exit ${PIPESTATUS[0]}"),
            141);
  EXPECT_EQ(Read("err.txt"), "");
  EXPECT_TRUE(Files().empty());
}

TEST_F(RecordFilesTest, ASignalAbandonsARunThatIsNotLiveAndReplacesNothing) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    Write("run.csv", "old");
    // Two billion rows at 200,000 a second are 10,000 s of signal, so the run is still busy when
    // the signal comes. Waiting for 1 MiB in the temporary file makes sure that it is in the midst
    // of writing.
    const pid_t child = Start({"--rows", "2000000000", "--rate", "200000", "-o", "run.csv", "--plot", "run.png"});
    ASSERT_TRUE(WaitForTemporary(1 << 20));
    kill(child, signal);
    // The program must catch the signal, clean up and exit by itself, with 130 for SIGINT, 143 for
    // SIGTERM and 129 for SIGHUP. Death by the signal would give -1.
    EXPECT_EQ(ExitStatus(child), 128 + signal) << signal;
    const auto errors = ReadLines("err.txt");
    ASSERT_EQ(errors.size(), 1u) << Read("err.txt");
    EXPECT_EQ(errors[0].rfind("lumet: stopped by SIG", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find("nothing was written"), std::string::npos) << errors[0];
    // The exact list shows that the temporary file is gone. One left here would also satisfy the
    // next round's WaitForTemporary too early.
    EXPECT_EQ(Files(), std::vector<std::string>{"run.csv"});
    EXPECT_EQ(Read("run.csv"), "old");
  }
  // SIGKILL cannot be caught: a temporary file may stay, but the old output is whole.
  const pid_t child = Start({"--rows", "2000000000", "--rate", "200000", "-o", "run.csv"});
  ASSERT_TRUE(WaitForTemporary(1 << 20));
  kill(child, SIGKILL);
  EXPECT_EQ(ExitStatus(child), -1);
  EXPECT_EQ(Read("run.csv"), "old");
}

// Rows on standard output are gone already when a signal stops the run: the
// line says how many, and they are all there, whole.
TEST_F(RecordFilesTest, ASignalStoppingARunOnStandardOutputSaysHowManyRowsWent) {
  const pid_t child = Start({"--rows", "2000000000", "--rate", "200000", "-o", "-"});
  for (int attempt = 0;
       attempt < 1000 && !(fs::exists(folder_ / "out.txt") && fs::file_size(folder_ / "out.txt") > (1 << 20));
       ++attempt)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  kill(child, SIGTERM);
  EXPECT_EQ(ExitStatus(child), 128 + SIGTERM);
  const auto errors = ReadLines("err.txt");
  ASSERT_EQ(errors.size(), 1u) << Read("err.txt");
  const std::string start = "lumet: stopped by SIGTERM after ";
  ASSERT_EQ(errors[0].rfind(start, 0), 0u) << errors[0];
  const long long rows = std::stoll(errors[0].substr(start.size()));
  EXPECT_EQ(errors[0], start + std::to_string(rows) + " rows; they went to standard output, no file was written");
  const std::string out = Read("out.txt");
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), rows + 1);  // the header and every row, each ended
  EXPECT_EQ(out.back(), '\n');
  EXPECT_TRUE(Files().empty());
}

TEST_F(RecordFilesTest, ASignalEndsALiveRunWithTheRowsSoFarMarkedAsStoppedEarly) {
  const struct {
    int signal;
    const char* name;
    int exitStatus;
  } cases[] = {{SIGINT, "SIGINT", 0}, {SIGTERM, "SIGTERM", 128 + SIGTERM}, {SIGHUP, "SIGHUP", 128 + SIGHUP}};
  for (const auto& c : cases) {
    // The files of the case before are removed, so that the list below can be met only by what
    // this run wrote.
    fs::remove(folder_ / "live.csv");
    fs::remove(folder_ / "live.csv-metadata.json");
    const pid_t child = Start({"--live", "--seconds", "100", "--rate", "1000", "--formula", "2=t", "-o", "live.csv"});
    // A live run grows slowly, so the file's presence is all that is awaited; the pause after it
    // leaves time for some rows to come in.
    ASSERT_TRUE(WaitForTemporary(0));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(child, c.signal);
    EXPECT_EQ(ExitStatus(child), c.exitStatus) << c.name << ": " << Read("err.txt");
    EXPECT_EQ(Files(), (std::vector<std::string>{"live.csv", "live.csv-metadata.json"}));
    // The table holds rows only; the stop is told in the metadata file.
    const auto lines = ReadLines("live.csv");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "time (s),ch1 (V),ch2 (V)");
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find('#') != l.npos; }), 0);
    // The first line is the header, so the rows are one fewer than the lines: 301 lines must be
    // told as 300 rows. The planned 100000 is 100 s at 1000 rows a second.
    const std::string stop = std::string(c.name) + " after " + std::to_string(lines.size() - 1) + " of 100000 rows";
    const auto metadata = nlohmann::json::parse(Read("live.csv-metadata.json"));
    std::string told;
    for (const auto& fact : metadata["schema:additionalProperty"])
      if (fact["schema:name"] == "stopped early") told = fact["schema:value"];
    EXPECT_EQ(told, stop);
  }
  // A WAV says so in its comment, and the summary line says it too.
  const pid_t child = Start({"--live", "--seconds", "100", "--rate", "1000", "-o", "live.wav"});
  ASSERT_TRUE(WaitForTemporary(0));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  kill(child, SIGTERM);
  EXPECT_EQ(ExitStatus(child), 128 + SIGTERM);
  const std::string wav = Read("live.wav");
  EXPECT_NE(wav.find("stopped early: SIGTERM after "), std::string::npos);
  // The counterpart: 20 rows at 1000 a second are complete after 20 ms, and a run that reaches its
  // end must not be called stopped early.
  EXPECT_EQ(Shell("lumet record --live --rows 20 --rate 1000 -o short.csv >out.txt"), 0);
  EXPECT_EQ(Read("out.txt").find("stopped early"), std::string::npos) << Read("out.txt");
}

// Under nohup (or as a script's background job) a stop signal is ignored when
// lumet starts, and it stays ignored: the run goes on to its end.
TEST_F(RecordFilesTest, AStopSignalIgnoredAtTheStartStaysIgnored) {
  for (int signal : {SIGHUP, SIGINT}) {
    const pid_t child = Start({"--live", "--seconds", "1", "--rate", "1000", "-o", "nh.csv"}, signal);
    ASSERT_TRUE(WaitForTemporary(0));
    kill(child, signal);
    EXPECT_EQ(ExitStatus(child), 0) << signal << ": " << Read("err.txt");
    EXPECT_EQ(ReadLines("nh.csv").size(), 1001u) << signal;
    EXPECT_EQ(Read("nh.csv-metadata.json").find("stopped early"), std::string::npos);
  }
}

// A file-size limit (ulimit -f) is a write error like a full disk, in every
// format and on standard output: one line, exit 1, the folder as it was.
TEST_F(RecordFilesTest, AFileSizeLimitIsOneLineAndReplacesNothing) {
  for (const std::string name : {"a.csv", "a.wav", "a.edf", "a.bdf", "a.sr", "-"}) {
    Write("a.csv", "old");
    const std::string redirect = name == "-" ? " >out.txt" : "";
    // One CPU or all: the files are written on this thread or one of their own.
    for (bool oneCpu : {true, false}) {
      std::optional<lumet::OneCpu> one;
      if (oneCpu) one.emplace();
      EXPECT_EQ(Shell("ulimit -f 64; lumet record --rows 2000000 --quiet -o " + name + redirect), 1) << name;
      const std::string shown = name == "-" ? "standard output" : name;
      EXPECT_EQ(Read("err.txt"), "lumet: cannot write " + shown + ": File too large\n") << name;
      EXPECT_EQ(Files(), std::vector<std::string>{"a.csv"}) << name;
      EXPECT_EQ(Read("a.csv"), "old");
    }
  }
}

// A standard descriptor closed at the start is no free number for an output:
// what lumet says to the terminal never lands in a recording.
TEST_F(RecordFilesTest, AClosedStandardDescriptorNeverBecomesAnOutput) {
  const struct {
    const char* closing;
    const char* arguments;
  } cases[] = {
      // without a display the view is one notice on standard error
      {"2>&-", "--live --view --rows 20 --rate 1000"},
      {">&-", "--rows 20"},
      {"<&- >&- 2>&-", "--rows 20"},
  };
  for (const auto& c : cases) {
    fs::remove(folder_ / "cl.csv");
    fs::remove(folder_ / "cl.csv-metadata.json");
    EXPECT_EQ(Shell(std::string("(unset DISPLAY WAYLAND_DISPLAY; lumet record ") + c.arguments + " -o cl.csv " +
                    c.closing + ")"),
              0)
        << c.closing << ": " << Read("err.txt");
    const auto lines = ReadLines("cl.csv");
    ASSERT_EQ(lines.size(), 21u) << c.closing << ": " << Read("cl.csv");
    EXPECT_EQ(lines[0].rfind("time (s),ch1", 0), 0u) << c.closing << ": " << lines[0];
    for (size_t row = 1; row < lines.size(); ++row)
      EXPECT_EQ(lines[row].find_first_not_of("0123456789.,-e"), std::string::npos) << c.closing << ": " << lines[row];
    EXPECT_EQ(nlohmann::json::parse(Read("cl.csv-metadata.json")).value("url", ""), "cl.csv") << c.closing;
  }
}

// The user asked for the stored settings: a block the extension cannot read
// is no run with the defaults but one line and exit 2, nothing written, and a
// block longer than a message carries is refused in words, never cut. show
// and info still show the alert and go on.
TEST_F(RecordFilesTest, AStoredBlockTheExtensionCannotReadRecordsNothing) {
  const std::vector<uint8_t> good = testing_blocks::BuildCompactBlock(testing_blocks::DefaultBlockLayout());
  std::string flipped(good.begin(), good.end());
  flipped[0] = char(~uint8_t(flipped[0]));
  std::string padded(good.begin(), good.end());
  padded.resize(40000, '\0');
  const std::string unreadable = "The stored Wavelore settings could not be read";
  const std::string tooLong = "the stored settings block is 40000 bytes long, more than the 32767 a block may hold";
  const struct {
    const char* name;
    std::string bytes;
    std::string refusal;
  } cases[] = {
      {"flipped.bin", flipped, "lumet: --block flipped.bin: " + unreadable + ": nothing was recorded"},
      // every length field 0xffff
      {"ones.bin", std::string(64, '\xff'), "lumet: --block ones.bin: " + unreadable + ": nothing was recorded"},
      {"padded.bin", padded, "lumet: " + tooLong},
  };
  for (const auto& c : cases) {
    Write(c.name, c.bytes);
    EXPECT_EQ(Shell(std::string("lumet record --rows 5 -o r.csv --block ") + c.name), 2) << c.name;
    EXPECT_EQ(Read("err.txt"), c.refusal + "\n");
    EXPECT_EQ(Files(), std::vector<std::string>{c.name});
    const bool readable = c.refusal.find(unreadable) == std::string::npos;
    for (const char* command : {"show", "info"}) {
      EXPECT_EQ(Shell(std::string("lumet ") + command + " --block " + c.name + " >out.txt"), readable ? 2 : 0)
          << command << " " << c.name;
      EXPECT_EQ(Read("err.txt"),
                readable ? c.refusal + "\n" : "alert: " + unreadable + ". The current settings were kept.\n")
          << command << " " << c.name;
    }
    fs::remove(folder_ / c.name);
  }
}

// A run given a duration is stopped early by a signal; one without a planned
// end (--continuous) is simply stopped.
TEST_F(RecordFilesTest, TheSummaryOfALiveRunSaysWhichSignalStoppedIt) {
  const struct {
    const char* until[2];
    const char* says;
  } cases[] = {
      {{"--seconds", "100"}, "(stopped early by SIGINT); the largest lag was "},
      {{"--continuous", nullptr}, "(stopped by SIGINT); the largest lag was "},
  };
  for (const auto& c : cases) {
    const pid_t child = fork();
    if (child == 0) {
      if (chdir(folder_.c_str()) != 0) _exit(127);
      const int out = open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(out, STDOUT_FILENO);
      execl(LumetExecutable().c_str(), "lumet", "record", "--live", "-o", "s.csv", c.until[0], c.until[1], nullptr);
      _exit(127);
    }
    ASSERT_TRUE(WaitForTemporary(0)) << c.until[0];
    kill(child, SIGINT);
    EXPECT_EQ(ExitStatus(child), 0) << c.until[0];
    const auto summary = ReadLines("out.txt");
    ASSERT_EQ(summary.size(), 1u) << c.until[0];
    EXPECT_NE(summary[0].find(c.says), std::string::npos) << summary[0];
  }
}

TEST_F(RecordFilesTest, DurationsThatAreNoNumberOrTooLongAreNamedAsSuch) {
  // nan can be read as a floating-point value, so it has to be turned away by a check of its own.
  EXPECT_EQ(Shell("lumet record --seconds nan -o r.csv"), 2);
  EXPECT_NE(Read("err.txt").find("--seconds: a duration is a positive number of seconds, not nan"), std::string::npos)
      << Read("err.txt");
  // 1e308 is still a finite double, but at 2000 rows a second it would mean 2e311 rows, past the
  // largest double of about 1.8e308.
  EXPECT_EQ(Shell("lumet record --seconds 1e308 -o r.csv"), 2);
  EXPECT_NE(Read("err.txt").find("too long"), std::string::npos) << Read("err.txt");
  EXPECT_TRUE(Files().empty());
}

// A CSV name too long for the metadata file beside it: the table is written,
// and the person is told that its description is not.
TEST_F(RecordFilesTest, AnOutputNameOfTheLongestLengthIsWritten) {
  // 251 + 4 makes 255 bytes, the longest file name common Linux file systems take, so adding the
  // 14 of -metadata.json cannot work.
  const std::string name = std::string(251, 'n') + ".csv";
  EXPECT_EQ(Shell("lumet record --rows 3 -o " + name), 0) << Read("err.txt");
  EXPECT_EQ(Files(), std::vector<std::string>{name});
  EXPECT_NE(Read("err.txt").find("-metadata.json: the name is too long; the table is written without it"),
            std::string::npos)
      << Read("err.txt");
  // The 18 bytes kept free are .csv and -metadata.json, 4 + 14. The table's name has 241 bytes and
  // its metadata file's exactly 255, the longest that still fits.
  const std::string longest = std::string(255 - 18, 'm') + ".csv";
  EXPECT_EQ(Shell("lumet record --rows 3 -o " + longest), 0) << Read("err.txt");
  EXPECT_TRUE(fs::exists(folder_ / (longest + "-metadata.json")));
}

TEST_F(RecordFilesTest, AChannelCountADocumentCannotHoldIsRefusedByName) {
  Write("doc.json", R"({"lumetDocument": 1, "host": {"channelCount": 1000}})");
  // The formula for channel 40 is beyond the range too, but the message must name the document's
  // channelCount, the value the person has to correct.
  EXPECT_EQ(Shell("lumet record -d doc.json --formula 40=t --rows 3 -o r.csv"), 2);
  EXPECT_NE(Read("err.txt").find("channelCount must be an integer from 1 to 32"), std::string::npos) << Read("err.txt");
  EXPECT_EQ(Files(), std::vector<std::string>{"doc.json"});
}

// A block whose units text holds a comma, a line break, a quote and an escape
// sequence: the CSV header keeps its columns and the terminal is never sent the ESC.
TEST_F(RecordFilesTest, StoredTextsNeitherAddColumnsNorReachTheTerminalRaw) {
  testing_blocks::BlockLayout layout = testing_blocks::DefaultBlockLayout();
  layout.entries[0] = {1, 1, 8, 2, 5.0f, -5.0f, "V,x\nfoo\"\x1b[31m", "t"};
  const std::vector<uint8_t> block = testing_blocks::BuildCompactBlock(layout);
  Write("b.bin", std::string(block.begin(), block.end()));

  ASSERT_EQ(Shell("lumet record --block b.bin --rows 2 -o r.csv"), 0) << Read("err.txt");
  // The units force the field into quotes, where the comma and the line break are plain text and
  // the inner quote is doubled. The ESC stays as it is, since the file keeps the stored text. The
  // header thus covers two lines, so the file is compared whole and not through ReadLines.
  const std::string header = "time (s),\"ch1 (V,x\nfoo\"\"\x1b[31m)\"\n";
  EXPECT_EQ(Read("r.csv"), header + "0,0\n0.0005,0.0005\n");
  ASSERT_EQ(Shell("lumet show --verbose --block b.bin >out.txt"), 0) << Read("err.txt");
  const std::string shown = Read("out.txt");
  EXPECT_EQ(shown.find('\x1b'), std::string::npos);
  // For the terminal the same bytes are spelt out: the raw string expects the characters \x0a and
  // \x1b themselves, not the line break and ESC they stand for.
  EXPECT_NE(shown.find(R"(units "V,x\x0afoo"\x1b[31m")"), std::string::npos) << shown;
}

}  // namespace
