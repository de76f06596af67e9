// Fuzzes the EDF+ and BDF+ writer with hostile recordings (see
// recording_input.h): a range no header can hold is refused at Begin in one
// line; any other recording is written whole and reads back through EDFlib with
// every channel, every row, each value at the digital minimum where the
// extension gave none and within the digital range everywhere.
#include <edflib.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "fuzz/i386/recording_input.h"
#include "host/core/output_set.h"
#include "host/formats/edf_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::Recording recording;
  if (!fuzzing::RecordingOf(data, size, recording)) return 0;
  const lumet::EdfKind kind = (data[1] & 8) ? lumet::EdfKind::Bdf : lumet::EdfKind::Edf;
  const std::string path = fuzzing::OutputFolder() + (kind == lumet::EdfKind::Bdf ? "/run.bdf" : "/run.edf");
  {
    lumet::OutputSet files;
    lumet::EdfWriter edf(files.AddOutput(path, "-o"), kind);
    try {
      edf.Begin(recording.header);
    } catch (const lumet::OutputError&) {
      throw;
    } catch (const std::runtime_error& refused) {
      const std::string message = refused.what();
      fuzzing::Check(!message.empty() && message.find('\n') == std::string::npos);
      return 0;
    }
    // Begin is done: play the rest as the run loop does.
    const size_t width = recording.header.channels.size();
    for (int row = 0; row < recording.rows; row += recording.rowsPerCall) {
      const int rows = std::min(recording.rowsPerCall, recording.rows - row);
      edf.WriteRows(row, recording.values.data() + size_t(row) * width, rows);
    }
    if (recording.stopNote) edf.MarkStoppedEarly(*recording.stopNote);
    edf.Finish(recording.formulas);
    for (const std::string& note : edf.Notes()) fuzzing::Check(note.find('\n') == std::string::npos);
    files.Commit();
  }
  auto header = std::make_unique<edf_hdr_struct>();
  fuzzing::Check(edfopen_file_readonly(path.c_str(), header.get(), EDFLIB_READ_ALL_ANNOTATIONS) == 0);
  const size_t width = recording.header.channels.size();
  fuzzing::Check(size_t(header->edfsignals) == width);
  const lumet::EdfFormat& format = lumet::FormatOf(kind);
  for (size_t c = 0; c < width; ++c) {
    const edf_param_struct& signal = header->signalparam[c];
    fuzzing::Check(signal.smp_in_file >= recording.rows);
    std::vector<int> samples(size_t(recording.rows) + 1);
    fuzzing::Check(edfread_digital_samples(header->handle, int(c), recording.rows, samples.data()) == recording.rows);
    for (int r = 0; r < recording.rows; ++r) {
      const int digital = samples[size_t(r)];
      fuzzing::Check(digital >= format.digitalMinimum && digital <= format.digitalMaximum);
      if (lumet::IsOutOfBand(recording.values[size_t(r) * width + c])) fuzzing::Check(digital == format.digitalMinimum);
    }
  }
  edfclose_file(header->handle);
  return 0;
}
