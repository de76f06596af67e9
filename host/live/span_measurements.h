// The measurements of every channel over the live chart's span, gathered as
// the rows arrive, so that a frame's measurements cost no more than its rows.
#pragma once

#include <cstdint>
#include <vector>

#include "host/live/trace_measurements.h"
#include "host/sinks/recording_sink.h"

namespace lumet {

// The span is whole parts of rows, the chart's scroll steps: the last `parts`
// of them, the newest row's part included. Each part keeps its own sums and
// crossings, so a scroll drops the oldest part and no row is read twice. The
// crossings of arriving rows are taken at the span's mean and peak to peak as
// they stood after the rows before them (the first rows', at their own); when
// those levels move by more than a twentieth of the peak to peak, or the peak
// to peak by more than a tenth, the crossings found so far are dropped.
class SpanMeasurements {
 public:
  // spanRows: rows across the chart, parts: the parts it scrolls by (spanRows a multiple of them).
  void Begin(const RecordingHeader& header, int64_t spanRows, int parts);
  // Rows × channels converter values, row-major, the first being row firstRow.
  void AddRows(int64_t firstRow, const float* values, int rows);
  // A channel's measurements over the span, in its units (out-of-band values left out).
  TraceMeasurements Measure(size_t channel) const;

 private:
  struct Part {
    int64_t index = -1;  // rows index × partRows_ on; -1 for none yet
    SampleSums sums;
    Crossings crossings;
  };
  struct Channel {
    std::vector<Part> parts;  // by part index modulo their count
    CrossingDetector detector;
  };
  // The channel's span in converter units, oldest part first.
  void Gather(const Channel& channel, SampleSums& sums, Crossings& crossings) const;
  void StartPart(int64_t index);

  RecordingHeader header_;
  int64_t partRows_ = 1;
  int64_t newestPart_ = -1;
  std::vector<Channel> channels_;
  std::vector<Part*> current_;  // each channel's part of the newest row
};

}  // namespace lumet
