// One recording as the lumet command makes it: a sampling run of an instance
// with its rows written to the chosen outputs as they arrive.
#pragma once

#include <csignal>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/core/host.h"
#include "host/core/output_set.h"
#include "host/sinks/recording_sink.h"

namespace lumet {

struct RecordResult;

// What -o - writes: the CSV table, or raw interleaved little-endian float32 in units.
enum class StdoutFormat { Csv, Float32 };

struct RecordRequest {
  int64_t rows = 0;                                // rows wanted (at the host's current rate)
  std::string output = "recording.csv";            // .csv, .wav, .edf, .bdf, .sr, or - (CSV on standard output)
  std::optional<std::string> plot;                 // a PNG of the traces
  bool rawValues = false;                          // CSV: the converter values as delivered
  bool live = false;                               // tick-paced in real time, rows written as they arrive
  bool continuous = false;                         // live: until stopped (rows is then the most a run holds)
  bool view = false;                               // live: a window with a scrolling chart
  std::optional<std::string> viewSnapshot;         // the view's last picture as a PNG
  StdoutFormat stdoutFormat = StdoutFormat::Csv;   // what - carries
  std::optional<std::string> publish;              // live: the ZeroMQ endpoint the rows are published on
  double publishWait = 0.0;                        // seconds to wait for a first subscriber before sampling
  std::function<void(const std::string&)> notice;  // told one-line remarks during the run
  ChannelFormulas formulas;      // the formulas the channels were given for the run (UTF-8, the host's separators)
  std::optional<uint32_t> seed;  // the noise seed, when one was given
  // The number of a signal that asks the run to stop (0 while none has come):
  // a live run then ends early and keeps its rows, any other run is abandoned.
  const volatile std::sig_atomic_t* stop = nullptr;
  // Told the rows recorded so far, now and then.
  std::function<void(int64_t recorded, int64_t wanted)> progress;
  // Told the result once every output is complete, before any is put in place;
  // what it throws leaves every old file as it was.
  std::function<void(const RecordResult&)> beforeCommit;
  // Told each block's first row just before the block goes to the files, on
  // the thread that writes it (a writer thread of its own when the run has a
  // second CPU); tests hold the writer back with it.
  std::function<void(int64_t firstRow)> beforeWrite;
};

// The signal that asks request's run to stop, or 0 while none has come.
inline int StopSignal(const RecordRequest& request) { return request.stop != nullptr ? int(*request.stop) : 0; }

struct RecordResult {
  int64_t rows = 0;
  std::vector<int16_t> channels;
  double sampleInterval = 0.0;
  bool overrun = false;      // a live run fell more than 16000 rows behind
  bool interrupted = false;  // stopped before all rows were in
  int stopSignal = 0;        // the signal that ended a live run early
  bool viewClosed = false;   // the person closed the live view, which ends the run as Ctrl-C does
  int64_t largestLag = 0;    // live: the most rows due by the tick clock and not yet sampled before a call
  std::vector<std::string> files;
  std::vector<std::string> notes;  // one-line remarks of the outputs (what a format could not keep)
  std::string publishedTo;         // the endpoint the rows were published on (empty without --publish)
  int64_t publishedRows = 0;       // rows the socket took
  bool noSubscriberCame = false;   // the run waited for a first subscriber and none came
};

// A run other than a live one abandoned on a signal: nothing was replaced.
// Rows that went to standard output (output "-") are told by their number.
struct RecordingStopped : std::runtime_error {
  RecordingStopped(int signal, int64_t rows, bool toStandardOutput = false);
  int signal;
  int64_t rows;  // rows recorded before it came
};

// A run with no channel switched on: nothing to record, nothing written.
struct NothingToRecord : std::runtime_error {
  NothingToRecord() : std::runtime_error("no channel is switched on: nothing to record") {}
};

// Registers the request's outputs with files (throws OutputClash when one is
// the same file as one of files' inputs or as another output). A CSV file
// comes with its metadata file, NAME.csv-metadata.json.
void AddRecordOutputs(OutputSet& files, const RecordRequest& request);

// Runs the recording: code 302 (host-paced unless live), 300, GetSamples until
// the rows are in (RunSamplingLoop), 301; every output complete, then all
// committed together.
// The outputs must have been added to files with AddRecordOutputs (it is done
// here when they were not). Throws OutputError or std::runtime_error with a
// one-line message, RecordingStopped or NothingToRecord; files replaces nothing then.
RecordResult RunRecording(Host& host, Handle instance, const RecordRequest& request, OutputSet& files);

// The kind of output a file name asks for.
enum class OutputKind { Csv, Wav, Edf, Bdf, Sigrok };
std::optional<OutputKind> OutputKindFor(const std::string& path);
// "CSV", "WAV", "EDF+", "BDF+" or "sigrok".
std::string FileKindName(OutputKind kind);

// A formula in the host's separators (settings) written with "," between
// arguments and "." in numbers, as a document of the default separators has it.
std::string WithDefaultSeparators(const std::string& formula, const HostSettings& settings);

}  // namespace lumet
