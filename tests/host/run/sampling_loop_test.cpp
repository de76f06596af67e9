// Whole recordings through the built bundle with the files written on a writer
// thread of their own: a live run stopped with blocks queued, the same bytes on
// one CPU, a writer's error, a run abandoned with blocks queued.
#include "host/run/sampling_loop.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <thread>

#include "host/core/output_set.h"
#include "host/run/channel_request.h"
#include "host/run/record_job.h"
#include "host/threads/cpu_count.h"
#include "host/timebase/rate_table.h"
#include "tests/support/one_cpu.h"
#include "tests/support/recording_files_fixture.h"
#include "tests/support/test_paths.h"
#include "toolbox/clock.h"
#include "toolbox/mac_roman.h"

namespace lumet {
namespace {

const std::string Pi(1, char(PiCharacter));

// Holds the writer thread back until the test opens it, or for ten seconds
// at the most, so that no test can hang on it.
class Gate {
 public:
  void Open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    opened_.notify_all();
  }
  void Wait() {
    std::unique_lock lock(mutex_);
    if (!opened_.wait_for(lock, std::chrono::seconds(10), [this] { return open_; })) timedOut_ = true;
  }
  bool TimedOut() {
    std::lock_guard lock(mutex_);
    return timedOut_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
  bool timedOut_ = false;
};

// Recordings of a fresh instance of the built bundle, its handle checking mode on.
class SamplingLoopTest : public RecordingFiles {
 protected:
  void SetUp() override {
    RecordingFiles::SetUp();
    LoadHost();
  }
  void TearDown() override {
    host_.reset();
    UseRealClock();
    RecordingFiles::TearDown();
  }
  void LoadHost() {
    host_.reset();
    host_ = std::make_unique<Host>(HostSettings{});
    host_->Heap().SetCheckingMode(true);
    host_->Load(BundlePath());
  }
  Host& host() { return *host_; }

  // A fresh instance at samplesPerSecond with these channels switched on (Mac OS Roman formulas).
  Handle Instance(double samplesPerSecond, const std::vector<std::pair<int16_t, std::string>>& formulas) {
    Handle instance = host().CreateInstance();
    if (instance == nullptr) {
      ADD_FAILURE() << "selector 6 made no instance";
      return nullptr;
    }
    host().Settings().rateIndex = *RateIndexForSamplesPerSecond(samplesPerSecond);
    for (const auto& [channel, formula] : formulas) {
      ChannelRequest request;
      request.channel = channel;
      request.formula = formula;
      DeliverChannelRequest(host(), instance, request);
    }
    return instance;
  }
  RecordRequest Request(const std::string& name, int64_t rows) const {
    RecordRequest request;
    request.output = PathOf(name);
    request.rows = rows;
    return request;
  }

  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(PathOf(name), std::ios::binary) << text;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(PathOf(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The writer writes the first block, then is held until gate opens and a
  // while longer, in which the sampler (pausing 20 ms between calls) ends the
  // run with blocks still queued. The hold never fails a test: it could only
  // let one miss a dropped block on a machine slower than that. written is the
  // first row of the block the writer was given last: every row before it is written.
  static void HoldAfterTheFirstBlock(RecordRequest& request, Gate& gate, std::atomic<int64_t>& written) {
    auto held = std::make_shared<bool>(false);
    request.beforeWrite = [&gate, &written, held](int64_t firstRow) {
      written = firstRow;
      if (firstRow == 0 || *held) return;
      *held = true;
      gate.Wait();
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    };
  }
  // The rows of a CSV (after its header) that are not row r at r / rate,
  // in order: none when every row is there once.
  static int64_t Misplaced(const std::vector<std::string>& lines, double rate) {
    int64_t misplaced = 0;
    for (int64_t r = 1; r < int64_t(lines.size()); ++r) {
      const double time = std::strtod(lines[size_t(r)].c_str(), nullptr);
      if (std::abs(time - double(r - 1) / rate) > 1e-9) ++misplaced;
    }
    return misplaced;
  }
  // The "stopped early" fact of a CSV's metadata file.
  std::string StopNote(const std::string& csvName) const {
    const auto metadata = nlohmann::json::parse(Read(csvName + "-metadata.json"));
    for (const auto& fact : metadata["schema:additionalProperty"])
      if (fact["schema:name"] == "stopped early") return fact["schema:value"];
    return "";
  }

 private:
  std::unique_ptr<Host> host_;
};

// A live run stopped by a signal, and one that falls more than 16000 rows
// behind the tick clock, with blocks still queued when they end.
TEST_F(SamplingLoopTest, ALiveRunThatEndsEarlyWritesEveryBlockItSampled) {
  if (UsableCpuCount() < 2) GTEST_SKIP() << "one CPU: the files are written on the sampling thread";
  constexpr double Rate = 200000;
  enum class End { Stopped, FellBehind };
  for (const End end : {End::Stopped, End::FellBehind}) {
    SCOPED_TRACE(end == End::Stopped ? "stopped by SIGINT" : "fell behind");
    LoadHost();
    Handle instance = Instance(Rate, {{1, "t"}});
    RecordRequest request = Request("live.csv", 10 * int64_t(Rate));
    request.live = true;
    volatile std::sig_atomic_t stop = 0;
    request.stop = &stop;
    Gate ended;
    std::atomic<int64_t> written{0};
    HoldAfterTheFirstBlock(request, ended, written);
    int64_t writtenAtEnd = -1;
    int blocks = 0;
    request.progress = [&](int64_t, int64_t) {
      if (++blocks != 4) return;
      writtenAtEnd = written;
      ended.Open();
      if (end == End::Stopped) {
        stop = SIGINT;
      } else {
        // 150 ms without a call: 30000 rows come due, more than the 16000
        // the extension lets a run fall behind.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
      }
    };
    RecordResult result;
    {
      OutputSet files;
      result = RunRecording(host(), instance, request, files);
    }
    EXPECT_FALSE(ended.TimedOut());
    EXPECT_TRUE(result.interrupted);
    EXPECT_EQ(result.overrun, end == End::FellBehind);
    EXPECT_EQ(result.stopSignal, end == End::Stopped ? SIGINT : 0);
    EXPECT_GT(result.rows, writtenAtEnd) << "blocks were queued when the run ended";
    const auto lines = Lines(PathOf("live.csv"));
    ASSERT_EQ(int64_t(lines.size()) - 1, result.rows);
    EXPECT_EQ(Misplaced(lines, Rate), 0);
    if (end == End::Stopped) {
      EXPECT_EQ(StopNote("live.csv"), "SIGINT after " + std::to_string(result.rows) + " of 2000000 rows");
    } else {
      EXPECT_GE(result.largestLag, 30000);
    }
  }
}

TEST_F(SamplingLoopTest, ASeededRunWritesTheSameBytesWithTheWriterThreadAndOnOneCpu) {
  if (UsableCpuCount() < 2) GTEST_SKIP() << "one CPU: there is no writer thread to compare with";
  constexpr int64_t Rows = 100000;  // seven blocks, all of them queued at once with the writer thread
  const auto record = [&](const std::string& name, bool oneCpu) {
    UseCountingMicroseconds(42);
    LoadHost();
    Handle instance = Instance(2000, {{1, "noise(1)+sin(2*" + Pi + "*t)"}, {3, "pulse(t*7,0.5)*t"}});
    RecordRequest request = Request(name + ".csv", Rows);
    request.plot = PathOf(name + ".png");
    request.seed = 42;
    Gate sampled;
    if (!oneCpu) {
      request.progress = [&](int64_t done, int64_t wanted) {
        if (done == wanted) sampled.Open();
      };
      request.beforeWrite = [&](int64_t firstRow) {
        if (firstRow == 0) sampled.Wait();
      };
    }
    std::optional<OneCpu> pinned;
    if (oneCpu) pinned.emplace();
    OutputSet files;
    RunRecording(host(), instance, request, files);
    EXPECT_FALSE(sampled.TimedOut());
  };
  record("overlapped", false);
  record("single", true);
  ASSERT_EQ(Lines(PathOf("single.csv")).size(), size_t(Rows) + 1);
  EXPECT_EQ(Read("overlapped.csv"), Read("single.csv"));
  EXPECT_EQ(Read("overlapped.png"), Read("single.png"));
}

TEST_F(SamplingLoopTest, AWriterErrorEndsTheRunWithTheSameErrorAndReplacesNothing) {
  struct Outcome {
    std::string message;
    int error = 0;
    int64_t sampled = 0;
  };
  constexpr int64_t Rows = 20000000;
  const auto record = [&](bool oneCpu) {
    Outcome outcome;
    Write("run.csv", "old");
    Handle instance = Instance(200000, {{1, "t"}, {2, "sin(t)"}});
    RecordRequest request = Request("run.csv", Rows);
    request.progress = [&](int64_t done, int64_t) { outcome.sampled = done; };
    std::optional<OneCpu> pinned;
    if (oneCpu) pinned.emplace();
    {
      OutputSet files;
      AddRecordOutputs(files, request);
      OutputFile& output = *files.OutputFor(request.output);
      request.beforeWrite = [&](int64_t firstRow) {
        if (firstRow == 0) FailEveryWrite(output);
      };
      try {
        RunRecording(host(), instance, request, files);
        ADD_FAILURE() << "the run succeeded";
      } catch (const OutputError& error) {
        outcome.message = error.what();
        outcome.error = error.error;
      }
    }
    EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"run.csv"}) << "no temporary stays";
    EXPECT_EQ(Read("run.csv"), "old");
    return outcome;
  };
  const Outcome single = record(true);
  EXPECT_EQ(single.error, ENOSPC);
  EXPECT_EQ(single.message, "cannot write " + PathOf("run.csv") + ": No space left on device");
  if (UsableCpuCount() < 2) GTEST_SKIP() << "one CPU: there is no writer thread";
  const Outcome overlapped = record(false);
  EXPECT_EQ(overlapped.error, single.error);
  EXPECT_EQ(overlapped.message, single.message);
  EXPECT_LT(overlapped.sampled, Rows) << "the sampler stopped when the writer failed";
}

TEST_F(SamplingLoopTest, ARunAbandonedOnASignalWithBlocksQueuedReplacesNothing) {
  if (UsableCpuCount() < 2) GTEST_SKIP() << "one CPU: no block is ever queued";
  Write("run.csv", "old");
  Handle instance = Instance(200000, {{1, "t"}});
  RecordRequest request = Request("run.csv", 1000000);
  request.plot = PathOf("run.png");
  volatile std::sig_atomic_t stop = 0;
  request.stop = &stop;
  Gate stopped;
  request.beforeWrite = [&](int64_t firstRow) {
    if (firstRow > 0) stopped.Wait();
  };
  int blocks = 0;
  request.progress = [&](int64_t, int64_t) {
    if (++blocks < 4) return;
    stop = SIGTERM;
    stopped.Open();
  };
  {
    OutputSet files;
    try {
      RunRecording(host(), instance, request, files);
      ADD_FAILURE() << "the run was not abandoned";
    } catch (const RecordingStopped& stopped) {
      EXPECT_EQ(stopped.signal, SIGTERM);
      EXPECT_EQ(stopped.rows, 4 * RowsPerCall);
    }
  }
  EXPECT_FALSE(stopped.TimedOut());
  EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"run.csv"}) << "no temporary stays";
  EXPECT_EQ(Read("run.csv"), "old");
}

}  // namespace
}  // namespace lumet
