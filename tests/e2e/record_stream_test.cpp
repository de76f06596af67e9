// lumet record's streams read by programs lumet does not contain: raw float32
// on standard output (numpy, sox) and the rows published on a ZeroMQ socket
// (python3-zmq), each beside the CSV the same seeded run writes.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/e2e/e2e_tools.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir_fixture.h"
#include "tests/support/test_paths.h"

namespace {

using nlohmann::json;

class RecordStreamTest : public TempDirFixture {
 protected:
  // What tests/e2e/readers/stream_check.py prints.
  static json Check(const std::vector<std::string>& arguments) {
    std::vector<std::string> all{TestSourceDir() + "/e2e/readers/stream_check.py"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    const CommandResult read = RunCommand("/usr/bin/python3", all);
    EXPECT_EQ(read.exitCode, 0) << read.err;
    return read.exitCode == 0 ? json::parse(read.out) : json::object();
  }

  // A bash command line run in the test's folder, with lumet on the PATH.
  CommandResult Shell(const std::string& line) const {
    return RunCommand("/bin/bash",
                      {"-c", "cd '" + dir.string() + "' && PATH='" + LumetBinDir() + "':$PATH && " + line});
  }

  // Starts program with its standard output and error going to files in the folder.
  pid_t Spawn(const std::string& program, const std::vector<std::string>& arguments, const std::string& out) const {
    const pid_t child = fork();
    if (child == 0) {
      const int output = open(PathOf(out).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int errors = open(PathOf(out + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(output, 1);
      dup2(errors, 2);
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    return child;
  }

  static int ExitStatus(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Three channels, one of them without a value for part of every period;
  // all within ±1, so that sox clips none.
  static std::vector<std::string> ThreeChannels() {
    return {"--seed",     "7",
            "--channels", "3",
            "--rate",     "2000",
            "--formula",  "1=0.9*sin(2*π*5*t)+noise(0.01)",
            "--formula",  "2=ln(sin(2*π*t))*0.02",
            "--formula",  "3=0.5*tri(3*t)"};
  }
};

// The raw stream holds, row by row, the floats of the CSV the same seeded
// run writes, NaN where the CSV is empty, and nothing else; live or not.
TEST_F(RecordStreamTest, RawFloat32OnStandardOutputHoldsTheCsvsValues) {
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    int channels;
    int64_t rows;
  } cases[] = {
      {"defaults", {"--seed", "7"}, 1, 20000},
      {"three", ThreeChannels(), 3, 6000},
      {"live", ThreeChannels(), 3, 2000},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments{"record"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    if (std::string(c.name) == "three") arguments.insert(arguments.end(), {"--rows", "6000"});
    if (std::string(c.name) == "live") arguments.insert(arguments.end(), {"--live", "--seconds", "1"});
    std::vector<std::string> streamed = arguments;
    streamed.insert(streamed.end(), {"-o", "-", "--stdout-format", "f32"});
    std::vector<std::string> table = arguments;
    table.insert(table.end(), {"-o", PathOf(std::string(c.name) + ".csv"), "--quiet"});

    const CommandResult stream = RunLumet(streamed);
    ASSERT_EQ(stream.exitCode, 0) << c.name << ": " << stream.err;
    EXPECT_EQ(stream.out.size(), size_t(c.rows) * size_t(c.channels) * 4) << c.name << ": nothing but the floats";
    EXPECT_EQ(stream.err.rfind("recorded " + std::to_string(c.rows) + " rows", 0), 0u) << stream.err;
    ASSERT_EQ(RunLumet(table).exitCode, 0) << c.name;
    Write(std::string(c.name) + ".f32", stream.out);

    const json seen = Check({"f32", PathOf(std::string(c.name) + ".f32"), PathOf(std::string(c.name) + ".csv")});
    EXPECT_EQ(seen["rows"], c.rows) << c.name;
    EXPECT_EQ(seen["csvRows"], c.rows) << c.name;
    EXPECT_EQ(seen["channels"], c.channels) << c.name;
    EXPECT_TRUE(seen["equal"]) << c.name << " first difference at " << seen["firstDifference"];
    EXPECT_EQ(seen["nan"], seen["csvEmpty"]) << c.name;
    if (c.channels == 3) {
      EXPECT_GT(seen["nan"], 0) << c.name << ": the run was meant to have rows without values";
    }
  }
}

// sox reads the stream as it is told (-t f32 -r RATE -c N): as long as the
// run, and its values within 1e-6 of the stream's (sox passes them through
// 32-bit integers and turns NaN into numbers, so those are not compared).
TEST_F(RecordStreamTest, SoxReadsTheRawStreamAsLongAsTheRun) {
  std::string line = "lumet record --rows 5000";
  for (const std::string& argument : ThreeChannels()) line += " '" + argument + "'";
  line += " -o - --stdout-format f32 --quiet | tee stream.f32 | sox -t f32 -r 2000 -c 3 - out.wav";
  const CommandResult piped = Shell(line);
  ASSERT_EQ(piped.exitCode, 0) << piped.err;
  const json seen = Check({"sox", PathOf("stream.f32"), PathOf("out.wav")});
  EXPECT_EQ(seen["rate"], 2000);
  EXPECT_EQ(seen["channels"], 3);
  EXPECT_EQ(seen["streamRows"], 5000);
  EXPECT_EQ(seen["frames"], 5000);
  EXPECT_GT(seen["valued"], 12000);
  EXPECT_LT(seen["valued"], 15000) << "some rows without values";
  EXPECT_LE(double(seen["largestDifference"]), 1e-6);
}

// A reader that stops early ends the run as it does for the table: quietly,
// with the shell's code for SIGPIPE, whether SIGPIPE kills or is ignored.
TEST_F(RecordStreamTest, AClosedPipeEndsTheRawStreamQuietly) {
  for (const char* trap : {"", "trap \"\" PIPE; "}) {
    const CommandResult result = Shell(std::string(trap) +
                                       "lumet record --rows 400000 --rate 200000 -o - --stdout-format f32 | "
                                       "head -c 100 >/dev/null; exit ${PIPESTATUS[0]}");
    EXPECT_EQ(result.exitCode, 141) << trap;
    EXPECT_EQ(result.err, "") << trap;
  }
}

// A live stream reaches its reader block by block, not when a buffer is
// full: a reader that wants its first row has it long before the run ends.
TEST_F(RecordStreamTest, ALiveRawStreamReachesItsReaderAsItIsSampled) {
  const CommandResult result = Shell(
      "timeout 8 bash -c 'lumet record --live --rate 100 --seconds 20 -o - --stdout-format f32 | head -c 4 | wc -c'");
  EXPECT_EQ(result.exitCode, 0) << "the run went on with the row unread: " << result.err;
  EXPECT_EQ(result.out, "4\n");
}

// A port some other socket already listens on.
int BusyPort(int& listening) {
  listening = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  if (bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(listening, 1) != 0 ||
      getsockname(listening, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    return 0;
  return ntohs(address.sin_port);
}

// What --publish cannot use is refused in one line with exit code 2 before
// anything is sampled: no recording is written, what stood is left standing.
TEST_F(RecordStreamTest, PublishingThatCannotBeDoneIsRefusedBeforeSampling) {
  int listening = -1;
  const int port = BusyPort(listening);
  ASSERT_NE(port, 0);
  Write("standing", "keep me");
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"--live", "--publish", "tcp://nowhere"}, "--publish tcp://nowhere: not an endpoint"},
      {{"--live", "--publish", "tcp://127.0.0.1"}, "not an endpoint"},
      {{"--live", "--publish", "udp://127.0.0.1:5"}, "not an endpoint"},
      {{"--live", "--publish", "ipc://"}, "the ipc path is missing"},
      {{"--live", "--publish", "tcp://127.0.0.1:" + std::to_string(port)}, "the address is already in use"},
      {{"--live", "--publish", "ipc://" + PathOf("standing")}, "something already stands at " + PathOf("standing")},
      {{"--publish", "ipc://" + PathOf("s")}, "--publish sends a live run: give --live too"},
      {{"--live", "--publish-wait", "2"}, "--publish-wait needs --publish"},
      {{"--live", "--publish", "ipc://" + PathOf("s"), "--publish-wait", "-1"}, "--publish-wait: a wait is"},
      {{"--stdout-format", "f32"}, "--stdout-format applies to -o - only"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments{"record", "--seconds", "1", "-o", PathOf("run.csv")};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const CommandResult result = RunLumet(arguments);
    EXPECT_EQ(result.exitCode, 2) << c.message;
    ASSERT_EQ(Lines(result.err).size(), 1u) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "") << c.message;
    EXPECT_EQ(Files(), std::vector<std::string>{"standing"}) << c.message;
  }
  EXPECT_EQ(Read("standing"), "keep me");
  const CommandResult raw = RunLumet({"record", "--rows", "5", "-o", "-", "--stdout-format", "f32", "--raw"});
  EXPECT_EQ(raw.exitCode, 2);
  EXPECT_EQ(raw.err, "lumet: --raw applies to CSV output only\n");
  close(listening);
}

// Without a subscriber the run goes on once the wait is over, says so, and
// takes its socket file away at the end, so the next run may bind there again.
TEST_F(RecordStreamTest, AWaitWithoutSubscribersEndsAndTheSummaryTellsIt) {
  const std::string endpoint = "ipc://" + PathOf("run.sock");
  for (int run = 0; run < 2; ++run) {
    const CommandResult result = RunLumet({"record", "--live", "--seconds", "0.5", "-o", PathOf("run.csv"), "--publish",
                                           endpoint, "--publish-wait", "0.3"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("; published 1000 rows to " + endpoint + " (no subscriber came in the wait)\n"),
              std::string::npos)
        << result.out;
    EXPECT_FALSE(std::filesystem::exists(PathOf("run.sock")));
  }
}

// A subscriber that connects and then reads nothing, taking in no more than
// one message, leaves megabytes of rows queued when the run ends; the run
// gives them a second and exits while the subscriber still sleeps.
TEST_F(RecordStreamTest, ASubscriberThatNeverReadsDoesNotHoldTheRunsExit) {
  const std::string endpoint = "ipc://" + PathOf("stalled.sock");
  Write("stalled.py",
        "import sys, time, zmq\n"
        "s = zmq.Context().socket(zmq.SUB)\n"
        "s.setsockopt(zmq.RCVHWM, 1)\n"
        "s.setsockopt(zmq.RCVBUF, 4096)\n"
        "s.setsockopt(zmq.SUBSCRIBE, b'')\n"
        "s.connect(sys.argv[1])\n"
        "time.sleep(20)\n"
        "open(sys.argv[2], 'w').write('awake')\n");
  const pid_t subscriber =
      Spawn("/usr/bin/python3", {PathOf("stalled.py"), endpoint, PathOf("awake.txt")}, "stalled.txt");
  std::vector<std::string> arguments{
      "record", "--live", "--seconds",       "2",   "--rate",    "40000",  "--channels",     "32", "--quiet",
      "-o",     "-",      "--stdout-format", "f32", "--publish", endpoint, "--publish-wait", "10"};
  std::string line = "lumet";
  for (const std::string& argument : arguments) line += " '" + argument + "'";
  const CommandResult run = Shell(line + " > /dev/null");
  const bool subscriberSleeps = !std::filesystem::exists(PathOf("awake.txt"));
  kill(subscriber, SIGKILL);
  ExitStatus(subscriber);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(subscriberSleeps) << "the run ended only once its subscriber woke";
  EXPECT_FALSE(std::filesystem::exists(PathOf("stalled.sock")));
}

// Subscribers in another process (python3-zmq, numpy): one started before a
// seeded 10 s run of 8 channels finds every row in order with the CSV's
// values; one connecting 3 s late has the description within a second and
// every row from its first on; one that stops reading for 5 s sees a gap by
// the indices while the run stays on time.
TEST_F(RecordStreamTest, SubscribersFindTheRowsOfTheCsvByTheirIndices) {
  std::vector<std::string> command{LumetExecutable(), "record", "--seed",     "7", "--live", "--seconds", "10",
                                   "--rate",          "20000",  "--channels", "8"};
  for (int c = 1; c <= 8; ++c) {
    command.push_back("--formula");
    command.push_back(std::to_string(c) + "=ln(sin(2*π*" + std::to_string(c) + "*t))*0." + std::to_string(c) +
                      "+noise(0.01)");
  }
  const std::string endpoint = "ipc://" + PathOf("rows.sock");
  command.insert(command.end(),
                 {"--range", "8=500 mV", "-o", PathOf("run.csv"), "--publish", endpoint, "--publish-wait", "5"});
  std::vector<std::string> arguments{"publish", dir.string(), PathOf("run.csv"), "--"};
  arguments.insert(arguments.end(), command.begin(), command.end());
  const json seen = Check(arguments);

  ASSERT_EQ(seen["exit"], 0) << seen["stderr"];
  EXPECT_EQ(seen["stderr"], "");
  const std::string summary = seen["stdout"];
  EXPECT_NE(summary.find("recorded 200000 rows of 8 channels"), std::string::npos) << summary;
  EXPECT_NE(summary.find("; published 200000 rows to " + endpoint + "\n"), std::string::npos) << summary;
  EXPECT_EQ(summary.find("fell behind"), std::string::npos) << summary;
  EXPECT_EQ(seen["csvRows"], 200000);

  const json& first = seen["first"];
  EXPECT_FALSE(first["timedOut"]);
  EXPECT_EQ(first["firstRow"], 0);
  EXPECT_TRUE(first["inOrder"]);
  EXPECT_EQ(first["gaps"], json::array());
  EXPECT_EQ(first["rowsReceived"], 200000);
  EXPECT_EQ(first["rowsKept"], 200000);
  EXPECT_EQ(first["blocksDiffering"], 0);
  EXPECT_EQ(first["orphans"], 0);
  EXPECT_GE(first["descriptions"], 9) << "at least once a second";
  const json& description = first["description"];
  EXPECT_EQ(description["channels"], json({1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(description["units"], json({"V", "V", "V", "V", "V", "V", "V", "mV"}));
  EXPECT_EQ(description["names"][7], "ch8");
  EXPECT_EQ(description["rate"], 20000);
  EXPECT_EQ(description["seed"], 7);
  EXPECT_EQ(description["formulas"][2], "ln(sin(2*π*3*t))*0.3+noise(0.01)");
  EXPECT_EQ(first["end"]["rows"], 200000);
  EXPECT_EQ(first["end"]["ended"], "complete");

  const json& late = seen["late"];
  EXPECT_FALSE(late["timedOut"]);
  EXPECT_LT(double(late["descriptionAfter"]), 1.1);
  EXPECT_GE(late["firstRow"], 50000);  // connected 3 s into the run
  EXPECT_TRUE(late["inOrder"]);
  EXPECT_EQ(late["gaps"], json::array());
  EXPECT_EQ(int64_t(late["firstRow"]) + int64_t(late["rowsKept"]), 200000);
  EXPECT_EQ(late["blocksDiffering"], 0);

  const json& paused = seen["paused"];
  EXPECT_TRUE(paused["paused"]);
  EXPECT_TRUE(paused["inOrder"]);
  ASSERT_EQ(paused["gaps"].size(), 1u) << paused["gaps"];
  EXPECT_GT(int64_t(paused["gaps"][0][1]) - int64_t(paused["gaps"][0][0]), 20000) << "more than a second lost";
  EXPECT_GT(paused["rowsKept"], 50000);
  EXPECT_EQ(paused["blocksDiffering"], 0);
  EXPECT_EQ(paused["end"]["rows"], 200000);
  EXPECT_FALSE(std::filesystem::exists(PathOf("rows.sock")));
}

// The subscriber of the manual, run as it is written there, prints each
// block's first row index and first row.
TEST_F(RecordStreamTest, TheManualsSubscriberRunsAsWritten) {
  std::ifstream manual(TestSourceDir() + "/../docs/manual.md");
  std::string code;
  bool inside = false;
  for (std::string line; std::getline(manual, line);) {
    if (line == "    import json, numpy, zmq") inside = true;
    if (inside && line.rfind("    ", 0) != 0 && !line.empty()) break;
    if (inside) code += (line.size() >= 4 ? line.substr(4) : line) + "\n";
  }
  ASSERT_FALSE(code.empty()) << "the example is not in the manual";
  EXPECT_LE(Lines(code).size(), 11u) << code;
  Write("subscriber.py", code);
  const pid_t subscriber = Spawn("/usr/bin/python3", {PathOf("subscriber.py")}, "printed.txt");
  const CommandResult run =
      RunLumet({"record", "--live", "--seconds", "1", "--channels", "2", "--formula", "1=t", "--formula", "2=-t", "-o",
                PathOf("run.csv"), "--publish", "tcp://127.0.0.1:5556", "--publish-wait", "5"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out.find("no subscriber"), std::string::npos) << run.out;
  EXPECT_EQ(ExitStatus(subscriber), 0) << Read("printed.txt.err");
  const std::vector<std::string> printed = Lines(Read("printed.txt"));
  ASSERT_GE(printed.size(), 20u) << Read("printed.txt");
  EXPECT_EQ(printed[0].rfind("0 [", 0), 0u) << printed[0];
  int64_t previous = -1;
  for (const std::string& line : printed) {
    const int64_t index = std::stoll(line);
    EXPECT_GT(index, previous) << line;
    previous = index;
  }
}

}  // namespace
