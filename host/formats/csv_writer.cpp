// Writes a recording as CSV: a header row, then one row per sample with the
// time and one column per channel in the channel's units (or the converter
// values as delivered); what the table cannot hold goes into its metadata file.
//
//   time (s),ch1 (V),ch3
//   0,0,1.5
//   0.0005,0.0062831,
//
// Every row has the same fields; texts are quoted as RFC 4180 says. A value
// the extension marks as none (2^31, ±1e8) is an empty field, also when the
// values are written as delivered. Times are exact decimals (row ÷ rate);
// values the shortest texts that read back to the same float. Formulas, the
// range, the seed, the stretches without values and an early stop are in
// NAME.csv-metadata.json (csv_metadata.h); a stream on standard output has none.
#include "host/formats/csv_writer.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "host/core/path_pieces.h"
#include "host/formats/csv_metadata.h"
#include "host/formats/float_text.h"
#include "host/sinks/channel_texts.h"
#include "host/threads/cpu_count.h"

namespace lumet {

namespace {

// Rows are formatted into one buffer of this size and written a buffer at a time.
constexpr size_t BufferBytes = size_t(1) << 18;
// Blocks of at least this many rows are formatted in parts where a crew exists.
constexpr int MinRowsShared = 256;
// Threads that help format, at most.
constexpr int MostFormatHelpers = 3;

// The longest row of width channels, and the room past its end that the
// value texts are written with.
size_t LongestRow(size_t width) {
  return RowTimeText::MaxLength + width * (MaxFloatTextLength + 1) + 1 + FloatTextRoom;
}

// A stored text shown on a terminal: control characters as \xHH, never obeyed.
std::string ForTerminal(const std::string& text) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (char c : text) {
    if (uint8_t(c) < 0x20 || c == 0x7F) {
      out += "\\x";
      out += digits[uint8_t(c) >> 4];
      out += digits[uint8_t(c) & 15];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string field = "\"";
  for (char c : text) {
    if (c == '"') field += '"';
    field += c;
  }
  return field + "\"";
}

std::string CsvColumnTitle(const ChannelScale& channel, bool rawValues) {
  return rawValues ? ChannelLabel(channel.channel) + " (converter)" : ChannelLabelWithUnits(channel);
}

CsvWriter::CsvWriter(OutputFile& output, CsvValues values, OutputFile* metadata)
    : output_(output), values_(values), metadata_(metadata) {}

void CsvWriter::Begin(const RecordingHeader& header) {
  header_ = header;
  times_ = RowTimeText(header.sampleInterval);
  withoutValues_ = std::make_unique<RowStretches>(header.channels.size(), header.sampleInterval);
  file_ = output_.Open();
  toTerminal_ = output_.IsStandardOutput() && isatty(STDOUT_FILENO);
  std::string line = "time (s)";
  for (const ChannelScale& channel : header_.channels) {
    const std::string title = CsvColumnTitle(channel, values_ == CsvValues::AsDelivered);
    line += "," + CsvField(toTerminal_ ? ForTerminal(title) : title);
  }
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), file_);
  output_.Check();
  // Large enough for the longest row of every channel.
  buffer_.resize(std::max(BufferBytes, 2 * LongestRow(header_.channels.size())));
  used_ = 0;
  // Where the process may use a second CPU, large blocks are formatted in
  // parts by the writer and a crew of one thread fewer than the CPUs (three at
  // most); sharing the CPUs with the sampling still wins on two.
  const int helpers = std::min(MostFormatHelpers, UsableCpuCount() - 1);
  if (helpers > 0) {
    crew_ = std::make_unique<WorkCrew>(helpers);
    parts_.assign(size_t(helpers + 1), Part{{}, 0, RowTimeText(header.sampleInterval)});
  }
}

char* CsvWriter::FormatRows(int64_t firstRow, const float* values, int rows, RowTimeText& times, char* out) const {
  const size_t width = header_.channels.size();
  const bool delivered = values_ == CsvValues::AsDelivered;
  for (int r = 0; r < rows; ++r) {
    out += times.Format(firstRow + r, out);
    const float* row = values + size_t(r) * width;
    for (size_t c = 0; c < width; ++c) {
      *out++ = ',';
      const float value = row[c];
      if (IsOutOfBand(value)) continue;
      const ChannelScale& scale = header_.channels[c];
      const float written = delivered ? value : float(scale.centre + double(value) * scale.unitsPerConverter);
      out = ShortestFloatText(written, out);
    }
    *out++ = '\n';
  }
  return out;
}

void CsvWriter::FormatPart(void* context, int part) {
  CsvWriter& writer = *static_cast<CsvWriter*>(context);
  const SharedBlock& block = writer.block_;
  Part& mine = writer.parts_[size_t(part)];
  const int first = int(int64_t(block.rows) * part / int64_t(writer.parts_.size()));
  const int end = int(int64_t(block.rows) * (part + 1) / int64_t(writer.parts_.size()));
  const size_t width = writer.header_.channels.size();
  char* text = mine.text.data();
  mine.used = size_t(
      writer.FormatRows(block.firstRow + first, block.values + size_t(first) * width, end - first, mine.times, text) -
      text);
}

void CsvWriter::WriteRows(int64_t firstRow, const float* values, int rows) {
  const size_t width = header_.channels.size();
  const size_t longestRow = LongestRow(width);
  if (crew_ != nullptr && rows >= MinRowsShared) {
    // Each part of the block is formatted into a text of its own, on the
    // crew's threads, and the texts are written in order.
    const size_t partRows = size_t(rows) / parts_.size() + 1;
    for (Part& part : parts_) {
      if (part.text.size() < partRows * longestRow) part.text.resize(partRows * longestRow);
    }
    block_ = SharedBlock{firstRow, values, rows};
    crew_->Run(int(parts_.size()), &CsvWriter::FormatPart, this);
    Flush();
    for (const Part& part : parts_) std::fwrite(part.text.data(), 1, part.used, file_);
  } else {
    for (int r = 0; r < rows;) {
      if (buffer_.size() - used_ < longestRow) Flush();
      const int fit = int(std::min<size_t>(size_t(rows - r), (buffer_.size() - used_) / longestRow));
      char* text = buffer_.data() + used_;
      used_ = size_t(FormatRows(firstRow + r, values + size_t(r) * width, fit, times_, text) - buffer_.data());
      r += fit;
    }
  }
  // The stretches without values, channel by channel in the order of the rows.
  for (int r = 0; r < rows; ++r) {
    const float* row = values + size_t(r) * width;
    for (size_t c = 0; c < width; ++c)
      withoutValues_->Mark(StretchKind::WithoutValues, c, firstRow + r, IsOutOfBand(row[c]));
  }
  rowsWritten_ = firstRow + rows;
  // Someone may be reading a stream as it is written.
  if (output_.IsStandardOutput()) {
    Flush();
    std::fflush(file_);
  }
  output_.Check();
}

void CsvWriter::Flush() {
  if (used_ == 0) return;
  std::fwrite(buffer_.data(), 1, used_, file_);
  used_ = 0;
  output_.Check();
}

void CsvWriter::MarkStoppedEarly(const std::string& note) { stopNote_ = note; }

void CsvWriter::Finish(const ChannelFormulas& formulas) {
  Flush();
  output_.Close();
  if (metadata_ == nullptr) return;
  withoutValues_->EndAt(rowsWritten_);
  CsvDescription description;
  description.csvName = FileNameOf(output_.Path());
  description.rawValues = values_ == CsvValues::AsDelivered;
  description.formulas = formulas;
  description.withoutValues = withoutValues_.get();
  description.stopNote = stopNote_;
  const std::string text = CsvMetadataText(header_, description);
  std::FILE* file = metadata_->Open();
  std::fwrite(text.data(), 1, text.size(), file);
  metadata_->Check();
  metadata_->Close();
}

}  // namespace lumet
