// Writes a recording as EDF+ or BDF+ through EDFlib.
//
// The file is the run's exclusive temporary file, which EDFlib opens again by
// its descriptor's name (/proc/self/fd/N), so no other file can take its place.
// Rows are collected into one data record at a time (channel by channel, as the
// format stores them) and written when it is full. Everything EDFlib needs
// before the first record (record length, annotation signals, ranges) is
// chosen at Begin; the annotations go in at Finish, when the formulas handed
// over at the end of the run are known.
//
// EDFlib writes through a stream of its own and does not report a write that
// failed, so once it has closed the file, the file's size is compared with the
// size its records make, before our descriptor is synced and closed.
#include "host/formats/edf_writer.h"

#include <edflib.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "host/sinks/channel_texts.h"
#include "lumet/host_records.h"

namespace lumet {

namespace {

// Longest formula in UTF-8: every character of the longest formula in three bytes.
constexpr size_t LongestFormulaBytes = MaxFormulaLength * 3;
// Read the annotations back (to count those the format kept) only while that is a short look.
constexpr int64_t MostRecordsReadBack = 1000000;

// The number EDFlib is given for a header text: a little away from zero, so
// that the library's printing, whether it rounds or cuts digits, gives the text.
double ForHeader(double value) { return value + std::copysign(std::fabs(value) * 1e-12, value); }

// "an EDF+", "a BDF+".
std::string NameWithArticle(EdfKind kind) {
  return std::string(kind == EdfKind::Edf ? "an " : "a ") + FormatOf(kind).name;
}

// Why a file stopped short of size bytes: a write of our own where it ends
// meets the same fault (a full file system: ENOSPC). A little is written, so
// that room left in a partly used block cannot hide it.
int ShortfallReason(int fd, off_t size) {
  static const char Zeros[4096] = {};
  off_t at = size;
  for (int i = 0; i < 16; ++i) {
    const ssize_t written = pwrite(fd, Zeros, sizeof Zeros, at);
    if (written < 0) return errno;
    at += written;
  }
  struct statvfs system {};
  if (fstatvfs(fd, &system) == 0 && system.f_bavail == 0) return ENOSPC;
  return 0;
}

}  // namespace

EdfWriter::EdfWriter(OutputFile& output, EdfKind kind) : output_(output), kind_(kind) {
  if (output_.IsStandardOutput()) throw OutputError(NameWithArticle(kind) + " recording needs a file name, not -");
}

EdfWriter::~EdfWriter() {
  if (handle_ >= 0) edfclose_file(handle_);
}

void EdfWriter::Fail(const char* what) {
  const int error = errno != 0 ? errno : EIO;
  OutputError failure("cannot write " + output_.Path() + ": " + what +
                      (errno != 0 ? std::string(" (") + std::strerror(error) + ")" : ""));
  failure.error = error;
  throw failure;
}

int64_t EdfWriter::AnnotationBudget() const {
  const std::string longest(LongestFormulaBytes, 'x');
  int64_t budget = 1 /* seed */ + int64_t(MostStretchesListed + StretchKindCount) /* stretches, further ones */ +
                   3 /* stop note */ + 1 /* padding */;
  for (const ChannelScale& channel : header_.channels)
    budget += int64_t(AnnotationPieces(ChannelLabel(channel.channel) + " formula", longest).size());
  return budget + int64_t(annotations_.size());  // the units already noted
}

int64_t EdfWriter::TenthMilliseconds(int64_t rows) const { return rows * 10000 / rate_; }

void EdfWriter::AddPieces(int64_t onset, int64_t duration, const std::string& label, const std::string& text) {
  for (std::string& piece : AnnotationPieces(label, text)) annotations_.push_back({onset, duration, std::move(piece)});
}

void EdfWriter::Begin(const RecordingHeader& header) {
  header_ = header;
  rate_ = SamplesPerSecond(header.sampleInterval);
  const EdfFormat& format = FormatOf(kind_);
  const double digitalSpan = double(format.digitalMaximum) - double(format.digitalMinimum);

  // Everything the header cannot hold is refused before the file is made.
  std::vector<EdfRange> ranges;
  std::vector<EdfUnits> units;
  for (const ChannelScale& channel : header_.channels) {
    const double low = channel.centre - channel.unitsPerConverter;
    const double high = channel.centre + channel.unitsPerConverter;
    const auto fitted = FitEdfChannelRange(low, high, channel.units);
    if (!fitted) {
      throw std::runtime_error(output_.Path() + ": channel " + std::to_string(channel.channel) + "'s range " +
                               NineDigitText(low) + " to " + NineDigitText(high) +
                               (channel.units.empty() ? "" : " " + channel.units) + " has no form of 8 characters in " +
                               NameWithArticle(kind_) + " header, and " +
                               (channel.units.empty() ? "it has no units" : "its units take no decimal prefix"));
    }
    const EdfRange& range = fitted->range;
    ranges.push_back(range);
    if (fitted->stepGrowth > 0.01) {
      notes_.push_back(output_.Path() + ": channel " + std::to_string(channel.channel) + "'s range is stored as " +
                       range.minimumText + " to " + range.maximumText +
                       (fitted->units.empty() ? "" : " " + fitted->units) + ", the 8 characters of the header: " +
                       NineDigitText(std::round(fitted->stepGrowth * 1000.0) / 10.0) + " % coarser steps");
    }
    // digital = minimum + (physical − physical minimum) × digital span ÷ physical span
    const double perPhysical = digitalSpan / (range.maximum - range.minimum);
    conversions_.push_back(
        {channel.unitsPerConverter * fitted->factor * perPhysical,
         double(format.digitalMinimum) + (channel.centre * fitted->factor - range.minimum) * perPhysical});
    units.push_back(EdfUnitsText(fitted->units));
    if (!units.back().complete) AddPieces(0, -1, ChannelLabel(channel.channel) + " units", fitted->units);
  }
  layout_ = ChooseEdfRecordLayout(rate_, int(header_.channels.size()), kind_, header_.plannedRows, AnnotationBudget());

  output_.Open();
  const std::string path = "/proc/self/fd/" + std::to_string(output_.Descriptor());
  errno = 0;
  handle_ =
      edfopen_file_writeonly(path.c_str(), kind_ == EdfKind::Edf ? EDFLIB_FILETYPE_EDFPLUS : EDFLIB_FILETYPE_BDFPLUS,
                             int(header_.channels.size()));
  if (handle_ < 0) Fail("EDFlib cannot open it");
  bool set = layout_.microseconds < 10000 ? edf_set_micro_datarecord_duration(handle_, int(layout_.microseconds)) == 0
                                          : edf_set_datarecord_duration(handle_, int(layout_.microseconds / 10)) == 0;
  set = set && edf_set_number_of_annotation_signals(handle_, layout_.annotationSignals) == 0;
  set = set && edf_set_equipment(handle_, "lumet") == 0;
  for (size_t c = 0; c < header_.channels.size(); ++c) {
    const int signal = int(c);
    set = set && edf_set_samplefrequency(handle_, signal, layout_.samplesPerRecord) == 0 &&
          edf_set_physical_minimum(handle_, signal, ForHeader(ranges[c].minimum)) == 0 &&
          edf_set_physical_maximum(handle_, signal, ForHeader(ranges[c].maximum)) == 0 &&
          edf_set_digital_minimum(handle_, signal, format.digitalMinimum) == 0 &&
          edf_set_digital_maximum(handle_, signal, format.digitalMaximum) == 0 &&
          edf_set_label(handle_, signal, ChannelLabel(header_.channels[c].channel).c_str()) == 0 &&
          edf_set_physical_dimension(handle_, signal, units[c].header.c_str()) == 0;
  }
  if (!set) Fail("EDFlib refuses its header");

  record_.assign(size_t(layout_.samplesPerRecord) * header_.channels.size(), format.digitalMinimum);
  stretches_ = std::make_unique<RowStretches>(header_.channels.size(), header_.sampleInterval);
  if (header_.seed) AddPieces(0, -1, "seed", std::to_string(*header_.seed));
}

void EdfWriter::WriteRows(int64_t firstRow, const float* values, int rows) {
  const size_t width = header_.channels.size();
  const int32_t minimum = FormatOf(kind_).digitalMinimum;
  const double low = minimum;
  const double high = FormatOf(kind_).digitalMaximum;
  const size_t length = size_t(layout_.samplesPerRecord);
  for (int r = 0; r < rows; ++r) {
    const float* row = values + size_t(r) * width;
    for (size_t c = 0; c < width; ++c) {
      int32_t digital = minimum;
      const bool none = IsOutOfBand(row[c]);
      stretches_->Mark(StretchKind::WithoutValues, c, firstRow + r, none);
      bool beyond = false;
      if (!none) {
        const double scaled = conversions_[c].offset + conversions_[c].gain * double(row[c]);
        // Half a step of slack: what rounds to the end of the range is not clipped.
        beyond = scaled < low - 0.5 || scaled > high + 0.5;
        digital = int32_t(std::lrint(std::clamp(scaled, low, high)));
      }
      stretches_->Mark(StretchKind::Clipped, c, firstRow + r, beyond);
      record_[c * length + size_t(filled_)] = digital;
    }
    if (++filled_ == layout_.samplesPerRecord) PutRecord();
  }
  rowsWritten_ = firstRow + rows;
}

void EdfWriter::PutRecord() {
  errno = 0;
  if (edf_blockwrite_digital_samples(handle_, record_.data()) != 0) Fail("a data record was not written");
  ++recordsWritten_;
  filled_ = 0;
}

void EdfWriter::CheckComplete() {
  const int fd = output_.Descriptor();
  const int64_t expected = EdfFileBytes(layout_, int(header_.channels.size()), kind_, recordsWritten_);
  struct stat info {};
  if (fstat(fd, &info) != 0) output_.Fail(errno);
  if (info.st_size == expected) return;
  if (const int error = ShortfallReason(fd, info.st_size)) output_.Fail(error);
  OutputError failure("cannot write " + output_.Path() + ": EDFlib wrote " + std::to_string(info.st_size) + " of " +
                      std::to_string(expected) + " bytes");
  failure.error = EIO;
  throw failure;
}

void EdfWriter::AddStretches() {
  for (const RowStretch& stretch : stretches_->Kept()) {
    const int64_t onset = TenthMilliseconds(stretch.start);
    const int64_t duration = std::max<int64_t>(1, TenthMilliseconds(stretch.end) - onset);
    const std::string label = ChannelLabel(header_.channels[size_t(stretch.channel)].channel);
    annotations_.push_back({onset, duration, label + " " + StretchName(stretch)});
  }
  for (const auto& [what, more] : stretches_->NotKeptByKind())
    annotations_.push_back({TenthMilliseconds(rowsWritten_), -1, std::to_string(more) + " more " + what});
}

void EdfWriter::MarkStoppedEarly(const std::string& note) { stopNote_ = note; }

void EdfWriter::Finish(const ChannelFormulas& formulas) {
  stretches_->EndAt(rowsWritten_);

  for (const auto& [channel, formula] : formulas) AddPieces(0, -1, ChannelLabel(channel) + " formula", formula);
  AddStretches();
  const int64_t end = TenthMilliseconds(rowsWritten_);
  if (!stopNote_.empty()) AddPieces(end, -1, "stopped early", stopNote_);

  // Padding: the last record's rest (a whole record when none was written), and
  // more records while the annotations need room; the padding is annotated too.
  const int64_t length = layout_.samplesPerRecord;
  int64_t padding = filled_ > 0 ? length - filled_ : recordsWritten_ == 0 ? length : 0;
  for (;;) {
    const int64_t notes = int64_t(annotations_.size()) + (padding > 0 ? 1 : 0);
    const int64_t records = (recordsWritten_ * length + filled_ + padding) / length;
    const int64_t needed = (notes + layout_.annotationSignals - 1) / layout_.annotationSignals;
    if (records >= needed) break;
    padding += (needed - records) * length;
  }
  if (padding > 0) {
    const int64_t onset = TenthMilliseconds(rowsWritten_);
    annotations_.push_back(
        {onset, std::max<int64_t>(1, TenthMilliseconds(rowsWritten_ + padding) - onset), "padding without data"});
    for (int64_t done = 0; done < padding;) {
      const int64_t take = std::min<int64_t>(padding - done, length - filled_);
      for (size_t c = 0; c < header_.channels.size(); ++c) {
        const auto from = record_.begin() + std::ptrdiff_t(c * size_t(length) + size_t(filled_));
        std::fill(from, from + std::ptrdiff_t(take), FormatOf(kind_).digitalMinimum);
      }
      filled_ += int32_t(take);
      done += take;
      if (filled_ == length) PutRecord();
    }
  }

  for (const Annotation& annotation : annotations_) {
    errno = 0;
    if (edfwrite_annotation_utf8(handle_, annotation.onset, annotation.duration, annotation.text.c_str()) != 0)
      Fail("an annotation was not taken");
  }
  errno = 0;
  const int closed = edfclose_file(handle_);
  handle_ = -1;
  if (closed != 0) Fail("EDFlib could not complete it");
  CheckComplete();

  // The library drops what it has no room for without saying so: count what it kept.
  if (recordsWritten_ <= MostRecordsReadBack) {
    const std::string path = "/proc/self/fd/" + std::to_string(output_.Descriptor());
    auto read = std::make_unique<edf_hdr_struct>();
    errno = 0;
    if (edfopen_file_readonly(path.c_str(), read.get(), EDFLIB_READ_ALL_ANNOTATIONS) != 0)
      Fail("the file written does not read back");
    const int64_t kept = read->annotations_in_file;
    edfclose_file(read->handle);
    const int64_t written = int64_t(annotations_.size());
    if (kept < written) {
      notes_.push_back(output_.Path() + ": " + std::to_string(written - kept) + " of " + std::to_string(written) +
                       " annotations were dropped by the file format's limits");
    }
  }
  output_.Close();
}

}  // namespace lumet
