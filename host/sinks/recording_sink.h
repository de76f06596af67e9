// Where recorded rows go: a file format or the plot, each fed the rows as they
// arrive and told the formulas the extension handed over at the end.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/sinks/channel_scale.h"

namespace lumet {

// Channel number and formula (UTF-8, with the separators "," and ".").
using ChannelFormulas = std::vector<std::pair<int16_t, std::string>>;

struct RecordingHeader {
  double sampleInterval = 0.0;         // seconds; row r is at r × sampleInterval
  std::vector<ChannelScale> channels;  // the columns of every row
  int64_t plannedRows = 0;             // rows the run is meant to record; 0 when it runs until stopped
  ChannelFormulas givenFormulas;       // the formulas the run was started with (the command line's)
  std::optional<uint32_t> seed;        // the noise seed, when one was given
  std::string startTime;               // when the run began, as ISO 8601 UTC ("2026-12-19T00:31:12Z"); may be empty
};

class RecordingSink {
 public:
  virtual ~RecordingSink() = default;
  virtual void Begin(const RecordingHeader& header) = 0;
  // rows × channels floats, row-major, the first of them being row firstRow of the run.
  // Throws OutputError when the output cannot take them.
  virtual void WriteRows(int64_t firstRow, const float* values, int rows) = 0;
  // The run ended before all its rows were in (a live run stopped by a signal);
  // note says how. Called before Finish; the output records it where it can.
  virtual void MarkStoppedEarly(const std::string& /*note*/) {}
  // The output is complete (written, synced and closed) once this returns; the
  // run's OutputSet then renames every output into place together. formulas
  // are the channels' formulas by channel: those the host was given at the end
  // of the run, and those the run was started with for the other channels.
  virtual void Finish(const ChannelFormulas& formulas) = 0;
  // One-line remarks on the finished output for the person (what a format could not keep).
  virtual std::vector<std::string> Notes() const { return {}; }
};

// The rate of a recording: whole samples per second, as every rate the host offers is.
inline int64_t SamplesPerSecond(double sampleInterval) { return std::llround(1.0 / sampleInterval); }

// The time of row r: one multiplication, so times never drift.
inline double RowTime(int64_t row, double sampleInterval) { return double(row) * sampleInterval; }

}  // namespace lumet
