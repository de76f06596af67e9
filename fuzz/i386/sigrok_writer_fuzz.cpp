// Fuzzes the sigrok session writer with hostile recordings (see
// recording_input.h), in chunks of a few rows so that many entries are made:
// the archive must open with minizip and hold the version, the metadata and
// every chunk of every channel.
#include <minizip/unzip.h>

#include <cstdint>
#include <string>

#include "fuzz/i386/recording_input.h"
#include "host/core/output_set.h"
#include "host/formats/sigrok_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::Recording recording;
  if (!fuzzing::RecordingOf(data, size, recording)) return 0;
  const std::string path = fuzzing::OutputFolder() + "/run.sr";
  static const int ChunkRows[] = {16, 256, 4096, 65536};
  const int chunkRows = ChunkRows[(data[1] >> 2) & 3];
  {
    lumet::OutputSet files;
    lumet::SigrokWriter sigrok(files.AddOutput(path, "-o"), chunkRows);
    fuzzing::Play(recording, sigrok);
    files.Commit();
  }
  unzFile archive = unzOpen64(path.c_str());
  fuzzing::Check(archive != nullptr);
  unz_global_info64 global{};
  fuzzing::Check(unzGetGlobalInfo64(archive, &global) == UNZ_OK);
  const int64_t chunks = (recording.rows + chunkRows - 1) / chunkRows;
  const int64_t channels = int64_t(recording.header.channels.size());
  fuzzing::Check(int64_t(global.number_entry) == 2 + chunks * channels);
  fuzzing::Check(unzLocateFile(archive, "metadata", 1) == UNZ_OK);
  fuzzing::Check(unzLocateFile(archive, "version", 1) == UNZ_OK);
  if (chunks > 0) {
    const std::string last = "analog-1-" + std::to_string(channels) + "-" + std::to_string(chunks);
    fuzzing::Check(unzLocateFile(archive, last.c_str(), 1) == UNZ_OK);
  }
  unzClose(archive);
  return 0;
}
