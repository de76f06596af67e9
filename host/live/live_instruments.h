// What the live view shows of its rows besides the traces: the measurements
// beside every trace (key M) and the spectrum view (key F), held with the chart.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/live/hann_spectrum.h"
#include "host/live/recent_rows.h"
#include "host/live/span_measurements.h"
#include "host/live/spectrum_chart.h"
#include "host/plot/plot_layout.h"
#include "toolbox/types.h"

namespace lumet {

class LiveInstruments {
 public:
  // spanRows and parts: the chart's span and the parts it scrolls by.
  void Begin(const RecordingHeader& header, int64_t spanRows, int parts);
  // Rows × channels converter values, row-major, the first being row firstRow.
  void AddRows(int64_t firstRow, const float* values, int rows);

  void ToggleMeasurements() { measurementsShown_ = !measurementsShown_; }
  void ToggleSpectrum() { spectrumShown_ = !spectrumShown_; }
  bool MeasurementsShown() const { return measurementsShown_; }
  bool SpectrumShown() const { return spectrumShown_; }
  // The room right of the chart the measurements take in a window this wide (0 when hidden).
  int RightColumn(int windowWidth) const;

  // Held, the measurements and the spectrum are those of the rows in as Hold
  // was called, whatever comes after; released, they follow the rows again.
  void Hold(bool held);
  // Whether what is shown is to be drawn again at tick now: the measurements
  // four times a second (their texts over a few frames), the spectrum ten
  // times (never while held).
  bool Due(uint32_t now) const;
  // Into the current port (windowWidth wide), the chart laid out as layout:
  // the spectrum view in the chart's place when shown, and the measurements
  // right of it when shown; each only when due, unless whole.
  void Draw(const ChartLayout& layout, int windowWidth, uint32_t now, bool whole);
  // What the spectrum view shows at a point (empty when it is not shown).
  std::string Readout(const ChartLayout& layout, Point local) const;
  // What the spectrum view is of, for the title line (empty when it is not shown).
  std::string Description() const;

  // For the benchmark and tests: the measurements and spectra as last drawn.
  const std::vector<TraceMeasurements>& Measured() const { return measured_; }
  const std::vector<ChannelSpectrum>& Spectra() const { return spectra_; }

 private:
  void Measure();
  void ComputeSpectra(int columns);

  RecordingHeader header_;
  double samplesPerSecond_ = 1.0;
  SpanMeasurements span_;
  RecentRows recent_;
  RecentRows heldRows_;  // the newest rows as they stood when held
  std::unique_ptr<Spectrum> spectrum_;
  std::vector<float> samples_;
  std::vector<TraceMeasurements> measured_;
  std::vector<ChannelSpectrum> spectra_;
  bool measurementsShown_ = false, spectrumShown_ = false, held_ = false;
  uint32_t measuredTick_ = 0, spectrumTick_ = 0;
  size_t undrawn_ = 0;  // the first channel whose measured texts are not drawn yet
};

}  // namespace lumet
