// Writes a recording as a sigrok session (the zip form, version 2): one analog
// channel per recorded channel, in its units, NaN where a formula has no value.
//
//   version          "2"
//   analog-1-N-K     chunk K (from 1) of analog channel N (from 1): little-endian float32
//   metadata         ini text: [device 1] with the rate and the channels' names
//                    (ch1, ch3, ...); [lumet recording] with what the format has
//                    no key for (units, formulas, seed, stretches without values),
//                    each key once
//
// sigrok's readers show every analog channel in volts: a channel in volts
// with a prefix (mV, µV, kV) is stored in volts; others keep their units,
// which only the metadata states.
//
// Entries are stored, not compressed, and written as they are complete through
// minizip, straight into the output's temporary file: only one chunk per
// channel is held. The metadata entry goes last, when the formulas are known.
#include "host/formats/sigrok_writer.h"

#include <minizip/zip.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "host/sinks/channel_scale.h"
#include "host/sinks/channel_texts.h"
#include "lumet/wire_codes.h"

namespace lumet {

namespace {

static_assert(std::endian::native == std::endian::little, "chunks are stored as the machine's floats");

// minizip reads and writes through the output's own stream; closing it is the output's.
voidpf OpenStream(voidpf opaque, const void*, int) { return opaque; }
uLong ReadStream(voidpf, voidpf stream, void* buffer, uLong size) {
  return uLong(std::fread(buffer, 1, size, static_cast<std::FILE*>(stream)));
}
uLong WriteStream(voidpf, voidpf stream, const void* buffer, uLong size) {
  return uLong(std::fwrite(buffer, 1, size, static_cast<std::FILE*>(stream)));
}
ZPOS64_T TellStream(voidpf, voidpf stream) { return ZPOS64_T(ftello(static_cast<std::FILE*>(stream))); }
long SeekStream(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  const int whence = origin == ZLIB_FILEFUNC_SEEK_CUR   ? SEEK_CUR
                     : origin == ZLIB_FILEFUNC_SEEK_END ? SEEK_END
                                                        : SEEK_SET;
  return fseeko(static_cast<std::FILE*>(stream), off_t(offset), whence) == 0 ? 0 : -1;
}
int CloseStream(voidpf, voidpf) { return 0; }
int StreamError(voidpf, voidpf stream) { return std::ferror(static_cast<std::FILE*>(stream)); }

// One line of ini text: line breaks in a stored text would start a key of their own.
std::string IniValue(const std::string& text) {
  std::string value;
  for (char c : text) value += (c == '\n' || c == '\r') ? ' ' : c;
  return value;
}

// Volts per unit of a channel whose units are volts with a prefix (mV, µV,
// kV), which sigrok's readers, showing every analog channel in V, would
// otherwise misread; 0 for other units.
double VoltsPerUnit(const std::string& units) {
  static const struct {
    const char* units;
    double volts;
  } Prefixed[] = {{"pV", 1e-12}, {"nV", 1e-9}, {"\xC2\xB5V", 1e-6}, {"\xCE\xBCV", 1e-6}, {"uV", 1e-6},
                  {"mV", 1e-3},  {"kV", 1e3},  {"MV", 1e6},         {"GV", 1e9}};
  for (const auto& prefixed : Prefixed)
    if (units == prefixed.units) return prefixed.volts;
  return 0.0;
}

}  // namespace

SigrokWriter::SigrokWriter(OutputFile& output, int chunkRows) : output_(output), chunkRows_(chunkRows) {
  if (output_.IsStandardOutput()) throw OutputError("a sigrok session needs a file name, not -");
}

SigrokWriter::~SigrokWriter() {
  if (zip_ != nullptr) zipClose(zip_, nullptr);
}

void SigrokWriter::Fail(const std::string& what) {
  output_.Check();  // a failed write: the system's reason
  OutputError failure("cannot write " + output_.Path() + ": " + what);
  failure.error = EIO;
  throw failure;
}

void SigrokWriter::PutEntry(const std::string& name, const void* bytes, size_t size) {
  zip_fileinfo info{};
  info.tmz_date.tm_year = 1980;  // a fixed date: runs with one seed give the same file
  info.tmz_date.tm_mday = 1;
  if (zipOpenNewFileInZip64(zip_, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0 /* stored */, 0, 0) !=
          ZIP_OK ||
      zipWriteInFileInZip(zip_, bytes, unsigned(size)) != ZIP_OK || zipCloseFileInZip(zip_) != ZIP_OK)
    Fail("the zip entry " + name + " was not written");
}

void SigrokWriter::Begin(const RecordingHeader& header) {
  header_ = header;
  for (ChannelScale& channel : header_.channels) {
    if (const double volts = VoltsPerUnit(channel.units); volts != 0.0) {
      channel.centre *= volts;
      channel.unitsPerConverter *= volts;
      channel.units = "V";
    }
  }
  std::FILE* stream = output_.Open();
  zlib_filefunc64_def io{};
  io.zopen64_file = OpenStream;
  io.zread_file = ReadStream;
  io.zwrite_file = WriteStream;
  io.ztell64_file = TellStream;
  io.zseek64_file = SeekStream;
  io.zclose_file = CloseStream;
  io.zerror_file = StreamError;
  io.opaque = stream;
  zip_ = zipOpen2_64(output_.Path().c_str(), APPEND_STATUS_CREATE, nullptr, &io);
  if (zip_ == nullptr) Fail("minizip cannot start the archive");
  PutEntry("version", "2", 1);
  chunk_.assign(size_t(chunkRows_) * header_.channels.size(), 0.0f);
  withoutValues_ = std::make_unique<RowStretches>(header_.channels.size(), header_.sampleInterval);
}

void SigrokWriter::WriteRows(int64_t firstRow, const float* values, int rows) {
  const size_t width = header_.channels.size();
  const float none = std::numeric_limits<float>::quiet_NaN();
  for (int r = 0; r < rows; ++r) {
    const float* row = values + size_t(r) * width;
    for (size_t c = 0; c < width; ++c) {
      const auto value = ToChannelUnits(row[c], header_.channels[c]);
      withoutValues_->Mark(StretchKind::WithoutValues, c, firstRow + r, !value);
      chunk_[c * size_t(chunkRows_) + size_t(filled_)] = value ? float(*value) : none;
    }
    if (++filled_ == chunkRows_) PutChunks();
  }
  rowsWritten_ = firstRow + rows;
}

void SigrokWriter::PutChunks() {
  ++chunksWritten_;
  for (size_t c = 0; c < header_.channels.size(); ++c) {
    PutEntry("analog-1-" + std::to_string(c + 1) + "-" + std::to_string(chunksWritten_),
             chunk_.data() + c * size_t(chunkRows_), size_t(filled_) * sizeof(float));
  }
  filled_ = 0;
  output_.Check();
}

void SigrokWriter::MarkStoppedEarly(const std::string& note) { stopNote_ = note; }

void SigrokWriter::Finish(const ChannelFormulas& formulas) {
  if (filled_ > 0) PutChunks();
  withoutValues_->EndAt(rowsWritten_);

  std::string text = "[device 1]\n";
  text += "samplerate=" + std::to_string(SamplesPerSecond(header_.sampleInterval)) + " Hz\n";
  text += "total analog=" + std::to_string(header_.channels.size()) + "\n";
  for (size_t c = 0; c < header_.channels.size(); ++c)
    text += "analog" + std::to_string(c + 1) + "=" + ChannelLabel(header_.channels[c].channel) + "\n";

  // What sigrok has no key for, in a section of its own that its readers pass over.
  text += "\n[lumet recording]\n";
  if (!header_.startTime.empty()) text += "start time=" + header_.startTime + "\n";
  if (header_.seed) text += "seed=" + std::to_string(*header_.seed) + "\n";
  for (const ChannelScale& channel : header_.channels) {
    const std::string name = ChannelLabel(channel.channel);
    if (!channel.units.empty()) text += name + " units=" + IniValue(channel.units) + "\n";
    const double half = channel.unitsPerConverter * NominalTop;
    text +=
        name + " range=" + NineDigitText(channel.centre - half) + " to " + NineDigitText(channel.centre + half) + "\n";
    for (const auto& [number, formula] : formulas)
      if (number == channel.channel) text += name + " formula=" + IniValue(formula) + "\n";
  }
  // Each key once (ini readers refuse a repeated key or keep only its last
  // value): a channel's stretches of each kind in one list.
  for (size_t c = 0; c < header_.channels.size(); ++c) {
    for (size_t kind = 0; kind < StretchKindCount; ++kind) {
      for (const bool merged : {false, true}) {
        std::string times;
        for (const RowStretch& stretch : withoutValues_->Kept())
          if (size_t(stretch.channel) == c && size_t(stretch.kind) == kind && stretch.merged == merged)
            times += (times.empty() ? "" : ", ") + StretchTimes(stretch, header_.sampleInterval);
        if (!times.empty())
          text += ChannelLabel(header_.channels[c].channel) + " " + (merged ? "partly " : "") +
                  StretchKindName(StretchKind(kind)) + "=" + times + "\n";
      }
    }
  }
  for (const auto& [what, more] : withoutValues_->NotKeptByKind())
    text += "more " + what + "=" + std::to_string(more) + "\n";
  if (!stopNote_.empty()) text += "stopped early=" + IniValue(stopNote_) + "\n";
  PutEntry("metadata", text.data(), text.size());

  const int closed = zipClose(zip_, nullptr);
  zip_ = nullptr;
  if (closed != ZIP_OK) Fail("minizip cannot complete the archive");
  output_.Close();
}

}  // namespace lumet
