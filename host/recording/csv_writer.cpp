// Writes a recording as CSV: a time column, then one column per channel in the
// channel's units (or the converter values as delivered), formulas as # lines.
//
//   # channel 1: sin(2*π*t)          (only when the extension handed formulas over)
//   time (s),ch1 (V),ch3
//   0,0,1.5
//   0.0005,0.0062831,
//
// A value the extension marks as none (2^31, ±1e8) is an empty field, unless
// the values are written as delivered. Times and values are the shortest texts
// that read back to the same double (time, in plain decimals) and float (values).
#include "host/recording/csv_writer.h"

#include <charconv>
#include <stdexcept>

namespace lumet {

namespace {

// Times in plain decimals (never an exponent); at most 24 digits after the point for the rates in use.
void PutTime(std::FILE* file, double value) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed);
  std::fwrite(text, 1, size_t(result.ptr - text), file);
}

void PutNumber(std::FILE* file, float value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof(text), value, std::chars_format::general);
  std::fwrite(text, 1, size_t(result.ptr - text), file);
}

// Copies everything from source (read from its start) to destination.
void CopyFile(std::FILE* source, std::FILE* destination) {
  char buffer[1 << 16];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof(buffer), source)) > 0) std::fwrite(buffer, 1, got, destination);
}

}  // namespace

CsvWriter::CsvWriter(std::string path, CsvValues values) : output_(std::move(path)), values_(values) {}

void CsvWriter::Begin(const RecordingHeader& header) {
  header_ = header;
  file_ = output_.Open();
  std::fputs("time (s)", file_);
  for (const ChannelScale& channel : header_.channels) {
    std::fprintf(file_, ",ch%d", channel.channel);
    if (values_ == CsvValues::AsDelivered) {
      std::fputs(" (converter)", file_);
    } else if (!channel.units.empty()) {
      std::fprintf(file_, " (%s)", channel.units.c_str());
    }
  }
  std::fputc('\n', file_);
}

void CsvWriter::WriteRows(int64_t firstRow, const float* values, int rows) {
  const size_t width = header_.channels.size();
  for (int r = 0; r < rows; ++r) {
    PutTime(file_, RowTime(firstRow + r, header_.sampleInterval));
    const float* row = values + size_t(r) * width;
    for (size_t c = 0; c < width; ++c) {
      std::fputc(',', file_);
      if (values_ == CsvValues::AsDelivered) {
        PutNumber(file_, row[c]);
      } else if (auto value = ToChannelUnits(row[c], header_.channels[c])) {
        PutNumber(file_, float(*value));
      }
    }
    std::fputc('\n', file_);
  }
  // Someone may be reading a stream as it is written.
  if (output_.IsStandardOutput()) std::fflush(file_);
}

void CsvWriter::WriteComments(std::FILE* file, const ChannelFormulas& formulas) const {
  for (const auto& [channel, formula] : formulas) std::fprintf(file, "# channel %d: %s\n", channel, formula.c_str());
}

void CsvWriter::Finish(const ChannelFormulas& formulas) {
  if (formulas.empty() || output_.IsStandardOutput()) {
    // On a stream the rows are gone already: the formulas follow them.
    WriteComments(file_, formulas);
    output_.Commit();
    return;
  }
  // The formulas are known only now; they go in front of what was written.
  std::fflush(file_);
  std::FILE* body = std::fopen(output_.TemporaryPath().c_str(), "rb");
  if (body == nullptr) throw std::runtime_error("cannot read back " + output_.TemporaryPath());
  OutputFile complete(output_.Path(), "whole");
  std::FILE* file = complete.Open();
  WriteComments(file, formulas);
  CopyFile(body, file);
  std::fclose(body);
  complete.Commit();
  output_.Discard();
}

}  // namespace lumet
