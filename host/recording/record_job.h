// One recording as the lumet command makes it: a sampling run of an instance
// with its rows written to the chosen outputs as they arrive.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/core/host.h"

namespace lumet {

struct RecordRequest {
  int64_t rows = 0;                         // rows wanted (at the host's current rate)
  std::string output = "recording.csv";     // .csv, .wav, or - (CSV on standard output)
  std::optional<std::string> plot;          // a PNG of the traces
  bool rawValues = false;                   // CSV: the converter values as delivered
  bool live = false;                        // tick-paced in real time, rows written as they arrive
  const std::atomic<bool>* stop = nullptr;  // set (from a signal) to end a live run early
  // Told the rows recorded so far, now and then.
  std::function<void(int64_t recorded, int64_t wanted)> progress;
};

struct RecordResult {
  int64_t rows = 0;
  std::vector<int16_t> channels;
  double sampleInterval = 0.0;
  bool overrun = false;      // a live run fell more than 16000 rows behind
  bool interrupted = false;  // stopped before all rows were in
  std::vector<std::string> files;
};

// Runs the recording: code 302 (host-paced unless live), 300, GetSamples until
// the rows are in, 301; every output complete and renamed into place at the end.
// Throws std::runtime_error with a one-line message (nothing is left behind then).
RecordResult RunRecording(Host& host, Handle instance, const RecordRequest& request);

// The kind of output a file name asks for.
enum class OutputKind { Csv, Wav };
std::optional<OutputKind> OutputKindFor(const std::string& path);

}  // namespace lumet
