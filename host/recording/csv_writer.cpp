// Writes a recording as CSV: a time column, then one column per channel in the
// channel's units (or the converter values as delivered), formulas as # lines.
//
//   # channel 1: sin(2*π*t)          (only when the extension handed formulas over)
//   time (s),ch1 (V),ch3
//   0,0,1.5
//   0.0005,0.0062831,
//   # stopped early: SIGINT after 2 of 2000 rows   (only when the run was cut short)
//
// A value the extension marks as none (2^31, ±1e8) is an empty field, unless
// the values are written as delivered. Times are exact decimals (row ÷ rate);
// values the shortest texts that read back to the same float.
#include "host/recording/csv_writer.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <vector>

namespace lumet {

namespace {

void PutNumber(std::FILE* file, float value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof(text), value, std::chars_format::general);
  std::fwrite(text, 1, size_t(result.ptr - text), file);
}

bool IsControl(char c) { return uint8_t(c) < 0x20 || c == 0x7F; }

std::string Escaped(const std::string& text, bool backslash) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (char c : text) {
    if (IsControl(c)) {
      out += "\\x";
      out += digits[uint8_t(c) >> 4];
      out += digits[uint8_t(c) & 15];
    } else if (backslash && c == '\\') {
      out += "\\\\";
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

std::string CommentText(const std::string& text) { return Escaped(text, true); }

CsvWriter::CsvWriter(OutputFile& output, CsvValues values) : output_(output), values_(values) {}

void CsvWriter::Begin(const RecordingHeader& header) {
  header_ = header;
  times_ = RowTimeText(header.sampleInterval);
  file_ = output_.Open();
  // On a terminal a stored text's control characters are shown, not obeyed.
  toTerminal_ = output_.IsStandardOutput() && isatty(STDOUT_FILENO);
  std::string line = "time (s)";
  for (const ChannelScale& channel : header_.channels) {
    std::string name = "ch" + std::to_string(channel.channel);
    if (values_ == CsvValues::AsDelivered) {
      name += " (converter)";
    } else if (!channel.units.empty()) {
      name += " (" + (toTerminal_ ? Escaped(channel.units, false) : channel.units) + ")";
    }
    line += "," + CsvField(name);
  }
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), file_);
  output_.Check();
}

void CsvWriter::WriteRows(int64_t firstRow, const float* values, int rows) {
  const size_t width = header_.channels.size();
  for (int r = 0; r < rows; ++r) {
    char time[RowTimeText::MaxLength];
    std::fwrite(time, 1, times_.Format(firstRow + r, time), file_);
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
  output_.Check();
}

void CsvWriter::MarkStoppedEarly(const std::string& note) { stopNote_ = note; }

std::string CsvWriter::Comments(const ChannelFormulas& formulas) const {
  std::string text;
  for (const auto& [channel, formula] : formulas)
    text += "# channel " + std::to_string(channel) + ": " + CommentText(formula) + "\n";
  return text;
}

// Moves the body up by text's length, from its end backwards, and writes text
// in front: the file needs only the room of text itself, not a second copy.
void CsvWriter::PutInFront(const std::string& text) {
  if (std::fflush(file_) != 0) output_.Check();
  const int fd = output_.Descriptor();
  const off_t length = lseek(fd, 0, SEEK_END);
  const off_t shift = off_t(text.size());
  std::vector<char> buffer(size_t(1) << 20);
  auto fail = [this] {
    std::clearerr(file_);
    errno = errno != 0 ? errno : EIO;
    throw OutputError("cannot write " + output_.Path() + ": " + std::strerror(errno));
  };
  if (length < 0) fail();
  for (off_t end = length; end > 0;) {
    const size_t size = size_t(std::min<off_t>(end, off_t(buffer.size())));
    end -= off_t(size);
    if (pread(fd, buffer.data(), size, end) != ssize_t(size)) fail();
    if (pwrite(fd, buffer.data(), size, end + shift) != ssize_t(size)) fail();
  }
  if (pwrite(fd, text.data(), text.size(), 0) != ssize_t(text.size())) fail();
  if (fseeko(file_, 0, SEEK_END) != 0) fail();
}

void CsvWriter::Finish(const ChannelFormulas& formulas) {
  const std::string comments = Comments(formulas);
  if (!comments.empty()) {
    // The formulas are known only now; in a file they go in front of the rows,
    // on a stream (where the rows are gone already) they follow them.
    if (output_.IsStandardOutput()) {
      std::fputs(comments.c_str(), file_);
    } else {
      PutInFront(comments);
    }
  }
  if (!stopNote_.empty()) std::fprintf(file_, "# stopped early: %s\n", CommentText(stopNote_).c_str());
  output_.Close();
}

}  // namespace lumet
