// Fuzzes the WAV writer with hostile recordings (see recording_input.h): the
// file it writes must read back through libsndfile with every row, each value
// as delivered and NaN where the extension gave none.
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "fuzz/i386/recording_input.h"
#include "host/core/output_set.h"
#include "host/formats/wav_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::Recording recording;
  if (!fuzzing::RecordingOf(data, size, recording)) return 0;
  const std::string path = fuzzing::OutputFolder() + "/run.wav";
  {
    lumet::OutputSet files;
    lumet::WavWriter wav(files.AddOutput(path, "-o"),
                         (data[0] & 0x40) ? lumet::WavContainer::AlwaysRf64 : lumet::WavContainer::RiffUnder4GiB);
    fuzzing::Play(recording, wav);
    files.Commit();
  }
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  fuzzing::Check(file != nullptr);
  const size_t width = recording.header.channels.size();
  fuzzing::Check(size_t(info.channels) == width && info.frames == recording.rows);
  std::vector<float> back(recording.values.size() + width);
  fuzzing::Check(sf_readf_float(file, back.data(), info.frames + 1) == info.frames);
  for (size_t i = 0; i < recording.values.size(); ++i) {
    const float sent = recording.values[i];
    if (lumet::IsOutOfBand(sent))
      fuzzing::Check(std::isnan(back[i]));
    else
      fuzzing::Check(back[i] == sent);
  }
  sf_close(file);
  return 0;
}
