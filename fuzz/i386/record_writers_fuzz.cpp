// Fuzzes what the recording writers make of any channel scale and any values:
// NaN, infinite and huge centres and spans, units texts of any bytes, rows of
// any floats. The CSV goes to standard output (sent to /dev/null here) in both
// its forms, and the plot is drawn in full when asked.
//
// Input: byte 0 the channel count (1 to 8, bits 0-2) and whether to draw the
// plot (bit 7: drawing is slow, so the CSV side gets most runs); per channel a flags byte (bit 0:
// explicit range), the centre and the units per converter unit (8 bytes
// each, as stored), a units length byte and the units; then rows of floats.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/i386/recording_input.h"
#include "host/core/output_set.h"
#include "host/formats/csv_writer.h"
#include "host/plot/plot_writer.h"

using namespace lumet;
using fuzzing::Check;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, STDOUT_FILENO);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8192) return 0;
  fuzzing::Bytes in{data, size};
  uint8_t count = 0;
  if (!in.Take(&count, 1)) return 0;
  RecordingHeader header;
  header.sampleInterval = 1.0 / 2000.0;
  for (int c = 0; c < 1 + (count & 7); ++c) {
    ChannelScale scale;
    scale.channel = int16_t(c + 1);
    uint8_t flags = 0, length = 0;
    if (!in.Take(&flags, 1) || !in.Take(&scale.centre, 8) || !in.Take(&scale.unitsPerConverter, 8) ||
        !in.Take(&length, 1))
      return 0;
    scale.explicitRange = flags & 1;
    scale.units.resize(length % 26);
    if (!in.Take(scale.units.data(), scale.units.size())) return 0;
    header.channels.push_back(scale);
  }
  const size_t width = header.channels.size();
  std::vector<float> rows(in.size / 4 / width * width);
  in.Take(rows.data(), rows.size() * 4);
  const int rowCount = int(rows.size() / width);
  header.plannedRows = 1 + (rowCount % 2 == 0 ? rowCount : rowCount * 3);

  for (float value : rows) {
    for (const ChannelScale& scale : header.channels) {
      const auto converted = ToChannelUnits(value, scale);
      // Only a value without a reading has none in the channel's units (+1e8 is at its clamp).
      Check(converted.has_value() == !IsWithoutValue(value));
    }
  }
  for (CsvValues values : {CsvValues::ChannelUnits, CsvValues::AsDelivered}) {
    OutputSet files;
    CsvWriter csv(files.AddOutput("-", "-o"), values);
    csv.Begin(header);
    csv.WriteRows(0, rows.data(), rowCount);
    csv.Finish({{1, "t"}});
    files.Commit();
  }
  if (!(count & 0x80)) return 0;
  OutputSet files;
  PlotWriter plot(files.AddOutput("plot.png", "--plot"));
  plot.Begin(header);
  plot.WriteRows(0, rows.data(), rowCount);
  const toolbox::Framebuffer picture = plot.Render();
  Check(picture.width > 0 && picture.height > 0);
  return 0;
}
