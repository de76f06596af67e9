// Turns fuzz input into a recording as the run loop hands it to a file writer:
// a header (rate, channels with their scales and units, seed, start time), rows
// of delivered values in calls of some size, the formulas and an early stop.
// Values lean towards what is hostile: the out-of-band markers (2^31, -1e8,
// +1e8), NaN and infinities, the ends of full scale; scales from 1e-30 to 1e30;
// units and formulas of any characters up to their limits.
//
// Input: byte 0 the channel count (1 to 8, bits 0-2), a seed (bit 3), an early
// stop (bit 4), a start time (bit 5), the planned rows (bits 6-7: as recorded,
// three times as many, one, or 4 × 10^8); byte 1 the rate (its index from the
// table, modulo) and the rows per call (bits 4-7); then per channel a flags
// byte, its scale, units and formula; then cells, each a tag byte (what value,
// bits 0-3; how many cells it fills, bits 4-7) and for raw values 4 bytes.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "host/sinks/recording_sink.h"
#include "host/timebase/rate_table.h"
#include "lumet/host_records.h"
#include "lumet/wire_codes.h"
#include "toolbox/mac_roman.h"

namespace fuzzing {

struct Bytes {
  const uint8_t* data;
  size_t size;
  bool Take(void* out, size_t count) {
    if (count > size) return false;
    std::memcpy(out, data, count);
    data += count;
    size -= count;
    return true;
  }
  uint8_t Byte() {
    uint8_t byte = 0;
    Take(&byte, 1);
    return byte;
  }
};

struct Recording {
  lumet::RecordingHeader header;
  std::vector<float> values;  // rows × channels, row-major
  int rows = 0;
  int rowsPerCall = 1;
  lumet::ChannelFormulas formulas;
  std::optional<std::string> stopNote;
};

// The most cells one input makes: enough for long stretches, short enough to stay quick.
constexpr size_t MostCells = size_t(1) << 14;

// Mac Roman text of length bytes as the host reads it (UTF-8); at the limit when asked.
inline std::string RomanText(Bytes& in, size_t most, bool atLimit) {
  const size_t length = atLimit ? most : in.Byte() % (most + 1);
  std::string roman(length, ' ');
  for (size_t i = 0; i < length; ++i) {
    // Past the input's end, the limit is reached with a character of three UTF-8 bytes.
    const uint8_t byte = in.size > 0 ? in.Byte() : 0xB9;  // ∏
    roman[i] = char(byte < 0x20 ? byte + 0x20 : byte);
  }
  return MacRomanToUtf8(roman);
}

// A scale as the extension's answers give it: raw doubles (NaN and infinities
// among them), or a span of a mantissa × 10^-30 to 10^30 about a centre a
// multiple of it, either sign.
inline bool ChannelScaleOf(Bytes& in, lumet::ChannelScale& scale) {
  const uint8_t flags = in.Byte();
  scale.explicitRange = flags & 1;
  if (flags & 2) {
    return in.Take(&scale.centre, 8) && in.Take(&scale.unitsPerConverter, 8);
  }
  const int exponent = int(in.Byte() % 61) - 30;
  const double mantissa = 1.0 + in.Byte() / 32.0;
  const double centreTimes = double(int8_t(in.Byte())) / 8.0;
  scale.unitsPerConverter = mantissa * std::pow(10.0, exponent) * ((flags & 4) ? -1.0 : 1.0);
  scale.centre = scale.unitsPerConverter * centreTimes;
  scale.units = RomanText(in, 25, flags & 8);
  return true;
}

inline float CellValue(Bytes& in, uint8_t tag) {
  switch (tag & 15) {
    case 0:
      return NonFiniteSample;
    case 1:
      return FailedSample;
    case 2:
      return OverRangeSample;
    case 3:
      return std::numeric_limits<float>::quiet_NaN();
    case 4:
      return std::numeric_limits<float>::infinity();
    case 5:
      return -std::numeric_limits<float>::infinity();
    case 6:
      return 1.0f;
    case 7:
      return -1.0f;
    case 8:
      return std::nextafter(1.0f, 2.0f);
    case 9:
      return std::numeric_limits<float>::max();
    case 10:
      return std::numeric_limits<float>::denorm_min();
    case 11:
      return 0.0f;
    default: {
      float value = 0.0f;
      if (!in.Take(&value, 4)) return float(int8_t(tag)) / 100.0f;
      return value;
    }
  }
}

// False when the input is too short for the channels.
inline bool RecordingOf(const uint8_t* data, size_t size, Recording& recording) {
  Bytes in{data, size};
  if (size < 2) return false;
  const uint8_t shape = in.Byte();
  const uint8_t timing = in.Byte();
  lumet::RecordingHeader& header = recording.header;
  header.sampleInterval = 1.0 / lumet::SamplingRates[timing % lumet::SamplingRates.size()].samplesPerSecond;
  static const int CallSizes[] = {1, 2, 3, 7, 10, 64, 99, 256, 1000, 1024, 4000, 4096, 10000, 16000, 16001, 65536};
  recording.rowsPerCall = CallSizes[timing >> 4];
  const int channels = 1 + (shape & 7);
  int16_t number = 0;
  for (int c = 0; c < channels; ++c) {
    lumet::ChannelScale scale;
    // Channels in order, some numbers skipped, up to 32.
    number = int16_t(std::min(32 - (channels - 1 - c), number + 1 + (in.Byte() & 3)));
    scale.channel = number;
    if (!ChannelScaleOf(in, scale)) return false;
    header.channels.push_back(scale);
    const uint8_t formula = in.Byte();
    if (formula & 1) {
      recording.formulas.push_back({number, RomanText(in, MaxFormulaLength, formula & 2)});
    }
  }
  header.givenFormulas = recording.formulas;
  if (shape & 8) header.seed = uint32_t(in.Byte()) << 24 | 0xFFFFFFu;
  if (shape & 16) recording.stopNote = "stopped by SIGINT; the view's \"quote\"\nline";
  if (shape & 32) header.startTime = "2026-12-19T00:31:12Z";

  const size_t width = header.channels.size();
  while (in.size > 0 && recording.values.size() < MostCells) {
    const uint8_t tag = in.Byte();
    const float value = CellValue(in, tag);
    const size_t repeat = (tag >> 4) == 0 ? 1 : size_t(1) << ((tag >> 4) - 1);
    recording.values.insert(recording.values.end(), std::min(repeat, MostCells - recording.values.size()), value);
  }
  recording.values.resize(recording.values.size() / width * width);
  recording.rows = int(recording.values.size() / width);
  switch (shape >> 6) {
    case 0:
      header.plannedRows = recording.rows;
      break;
    case 1:
      header.plannedRows = int64_t(recording.rows) * 3;
      break;
    case 2:
      header.plannedRows = 1;
      break;
    default:
      header.plannedRows = 400000000;
      break;
  }
  return true;
}

// Hands the rows to the sink in calls of the recording's size, then the early stop and the formulas.
inline void Play(const Recording& recording, lumet::RecordingSink& sink) {
  const size_t width = recording.header.channels.size();
  sink.Begin(recording.header);
  for (int row = 0; row < recording.rows; row += recording.rowsPerCall) {
    const int rows = std::min(recording.rowsPerCall, recording.rows - row);
    sink.WriteRows(row, recording.values.data() + size_t(row) * width, rows);
  }
  if (recording.stopNote) sink.MarkStoppedEarly(*recording.stopNote);
  sink.Finish(recording.formulas);
}

// A folder of the process's own for the files written, in memory where the
// machine has it (every output is synced before it is put in place); removed at exit.
inline const std::string& OutputFolder() {
  static const std::string folder = [] {
    char name[] = "/dev/shm/wavelore-fuzz-XXXXXX";
    char fallback[] = "/tmp/wavelore-fuzz-XXXXXX";
    const char* made = mkdtemp(name);
    if (made == nullptr) made = mkdtemp(fallback);
    if (made == nullptr) std::abort();
    return std::string(made);
  }();
  static const bool removal = [] {
    std::atexit([] { std::filesystem::remove_all(OutputFolder()); });
    return true;
  }();
  (void)removal;
  return folder;
}

// Aborts (a finding) when condition is false.
inline void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace fuzzing
