// Whole recordings: one second of data at 200 k/s, sampled through Main1 of the
// built bundle and written to each format, and to a null writer that keeps
// nothing; "f32" is the raw float32 stream, "publish" the rows published on a
// ZeroMQ socket to one subscriber in this process that reads them all.
//
//   build/bin/record_bench                (then the table of seconds per second of data)
//   taskset -c 3 build/bin/record_bench   (one CPU: sampling and writing take turns)
//
// Each iteration is one recording from Begin to the committed files, in a
// temporary folder removed at the end, through the run loop of lumet record:
// with a second CPU the files are written on a thread of their own while the
// next rows are sampled. Channel k runs sin(2*π*k*t). The publishing runs
// count the rows their subscriber did not get ("lost", 0 when it keeps up);
// the wait for it to subscribe is not timed.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zmq.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/summary_reporter.h"
#include "host/core/host.h"
#include "host/core/output_set.h"
#include "host/formats/csv_metadata.h"
#include "host/formats/csv_writer.h"
#include "host/formats/edf_writer.h"
#include "host/formats/float32_writer.h"
#include "host/formats/sigrok_writer.h"
#include "host/formats/wav_writer.h"
#include "host/run/channel_request.h"
#include "host/run/sample_publisher.h"
#include "host/run/sampling_loop.h"
#include "host/run/sampling_session.h"
#include "host/sinks/channel_scale.h"
#include "host/timebase/rate_table.h"

namespace {

constexpr int16_t FastestRate = 14;
const int ChannelCounts[] = {1, 8, 32};
const char* const Formats[] = {"null", "f32", "publish", "csv", "wav", "edf", "bdf", "sr"};

// Takes the rows and keeps nothing: what sampling alone costs.
class NullSink : public lumet::RecordingSink {
 public:
  void Begin(const lumet::RecordingHeader&) override {}
  void WriteRows(int64_t, const float* values, int) override { benchmark::DoNotOptimize(values); }
  void Finish(const lumet::ChannelFormulas&) override {}
};

// The path is made once and holds the process id, so runs side by side do not share files. Nothing
// is created here: BM_Record makes the folder and PrintSummary removes it.
std::filesystem::path Folder() {
  static const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("wavelore-record-bench-" + std::to_string(::getpid()));
  return folder;
}

std::string PublishEndpoint() { return "ipc://" + (Folder() / "run.sock").string(); }

// Reads every message published at PublishEndpoint() until the end, counting the samples' bytes.
class Subscriber {
 public:
  Subscriber() : context_(zmq_ctx_new()), socket_(zmq_socket(context_, ZMQ_SUB)) {
    zmq_setsockopt(socket_, ZMQ_SUBSCRIBE, "", 0);
    zmq_connect(socket_, PublishEndpoint().c_str());
    thread_ = std::thread([this] { Read(); });
  }
  ~Subscriber() {
    thread_.join();
    zmq_close(socket_);
    zmq_ctx_term(context_);
  }
  int64_t SampleBytes() const { return bytes_.load(); }

 private:
  void Read() {
    const int timeout = 10000;
    zmq_setsockopt(socket_, ZMQ_RCVTIMEO, &timeout, sizeof(timeout));
    zmq_msg_t topic;
    zmq_msg_t body;
    zmq_msg_init(&topic);
    zmq_msg_init(&body);
    while (zmq_msg_recv(&topic, socket_, 0) >= 0 && zmq_msg_recv(&body, socket_, 0) >= 0) {
      const std::string name(static_cast<const char*>(zmq_msg_data(&topic)), zmq_msg_size(&topic));
      if (name == lumet::SamplesTopic) bytes_ += int64_t(zmq_msg_size(&body));
      if (name == lumet::EndTopic) break;
    }
    zmq_msg_close(&topic);
    zmq_msg_close(&body);
  }

  void* context_;
  void* socket_;
  std::atomic<int64_t> bytes_{0};
  std::thread thread_;
};

std::unique_ptr<lumet::RecordingSink> MakeSink(const std::string& format, lumet::OutputSet& files) {
  const std::string path = (Folder() / ("run." + format)).string();
  if (format == "null") return std::make_unique<NullSink>();
  if (format == "publish") return std::make_unique<lumet::SamplePublisher>(PublishEndpoint(), 10.0, nullptr);
  lumet::OutputFile& data = files.AddOutput(path, "-o");
  if (format == "csv") {
    return std::make_unique<lumet::CsvWriter>(data, lumet::CsvValues::ChannelUnits,
                                              &files.AddOutput(lumet::CsvMetadataPath(path), "-o"));
  }
  if (format == "f32") return std::make_unique<lumet::Float32Writer>(data);
  if (format == "wav") return std::make_unique<lumet::WavWriter>(data);
  if (format == "edf") return std::make_unique<lumet::EdfWriter>(data, lumet::EdfKind::Edf);
  if (format == "bdf") return std::make_unique<lumet::EdfWriter>(data, lumet::EdfKind::Bdf);
  return std::make_unique<lumet::SigrokWriter>(data);
}

// One second of data from channels channels, recorded to format each iteration.
void BM_Record(benchmark::State& state, const std::string& format, int channels) {
  std::filesystem::create_directories(Folder());
  lumet::HostSettings settings;
  settings.channelCount = channels;
  lumet::Host host(settings);
  host.Load(WAVELORE_BUNDLE_PATH);
  Handle instance = host.CreateInstance();
  if (instance == nullptr) {
    state.SkipWithError("the bundle made no instance");
    return;
  }
  host.Settings().rateIndex = FastestRate;
  for (int16_t n = 1; n <= channels; ++n) {
    lumet::ChannelRequest request;
    request.channel = n;
    request.formula = "sin(2*\xB9*" + std::to_string(n) + "*t)";
    lumet::DeliverChannelRequest(host, instance, request);
  }
  const double samplesPerSecond = lumet::RateForIndex(FastestRate).samplesPerSecond;
  const int64_t rows = int64_t(samplesPerSecond);
  lumet::RecordRequest request;
  request.rows = rows;
  int64_t lost = 0;
  for (auto _ : state) {
    lumet::OutputSet files;
    std::unique_ptr<Subscriber> subscriber;
    auto sink = MakeSink(format, files);
    if (format == "publish") subscriber = std::make_unique<Subscriber>();
    lumet::SamplingSession session(host, instance);
    session.Begin(lumet::Pacing::ByHost);
    lumet::RecordingHeader header;
    header.sampleInterval = lumet::SampleIntervalForIndex(FastestRate);
    header.plannedRows = rows;
    for (int16_t channel : session.Channels())
      header.channels.push_back(lumet::QueryChannelScale(host, instance, channel));
    if (int(header.channels.size()) != channels) {
      state.SkipWithError("the bundle did not switch on every channel");
      break;
    }
    // The publisher's Begin waits for the subscriber.
    if (subscriber) state.PauseTiming();
    sink->Begin(header);
    if (subscriber) state.ResumeTiming();
    // The loop of lumet record itself: the files on a writer thread of their
    // own when a second CPU is allowed.
    lumet::RecordResult result;
    lumet::RunSamplingLoop(session, {sink.get()}, nullptr, request, samplesPerSecond, result);
    if (result.rows != rows) {
      state.SkipWithError("GetSamples delivered too few rows");
      break;
    }
    session.End();
    sink->Finish({});
    files.Commit();
    // Every message the subscriber will get has arrived once the socket is closed.
    sink.reset();
    if (subscriber) {
      const int64_t got = subscriber->SampleBytes();
      subscriber.reset();
      lost += rows - got / int64_t(sizeof(float) * size_t(channels));
    }
  }
  state.SetItemsProcessed(state.iterations() * rows * channels);
  if (format == "publish") state.counters["lost"] = double(lost);
}

// Registration and the table's lookup both build names here, so they cannot drift apart.
std::string NameOf(const std::string& format, int channels) {
  return "BM_Record/" + format + "/" + std::to_string(channels);
}

// Seconds per second of data for each format and channel count, and the ratio
// to the null writer.
void PrintSummary(const bench::SummaryReporter& times) {
  std::printf("\n%-8s", "format");
  for (int channels : ChannelCounts) std::printf("  %9d ch  ratio", channels);
  std::printf("\n");
  for (const char* format : Formats) {
    std::printf("%-8s", format);
    for (int channels : ChannelCounts) {
      // The library adds "/real_time" to the name of a benchmark registered with UseRealTime, so
      // the lookup must add it too.
      const double seconds = times.RealSeconds(NameOf(format, channels) + "/real_time");
      const double null = times.RealSeconds(NameOf("null", channels) + "/real_time");
      // A filter may have left out this format or the null run; without both there is no ratio,
      // and a dash is printed. The null row itself shows 1.00.
      if (seconds > 0 && null > 0) {
        std::printf("  %10.3f s  %5.2f", seconds, seconds / null);
      } else {
        std::printf("  %12s  %5s", "-", "-");
      }
    }
    std::printf("\n");
  }
  std::printf("(seconds to record one second of data at 200 k/s; ratio to the null writer)\n");
  // Removed here because the summary comes after the last benchmark; the benchmarks share the
  // folder until then.
  std::filesystem::remove_all(Folder());
}

}  // namespace

int main(int argc, char** argv) {
  for (int channels : ChannelCounts) {
    for (const char* format : Formats) {
      // Wall time is measured because a recording may wait on the disk, which CPU time would not
      // show.
      benchmark::RegisterBenchmark(NameOf(format, channels).c_str(), BM_Record, std::string(format), channels)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  }
  return bench::RunWithSummary(argc, argv, PrintSummary);
}
