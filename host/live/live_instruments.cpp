// The live view's measurements and spectrum: gathered from every row as it
// comes, worked out and drawn only as often as a person can read them.
#include "host/live/live_instruments.h"

#include <algorithm>
#include <cmath>

#include "host/live/measurement_column.h"
#include "lumet/wire_codes.h"

namespace lumet {

namespace {

constexpr uint32_t MeasurementTicks = 15;  // a refresh every quarter second
constexpr uint32_t SpectrumTicks = 6;      // ten a second
constexpr size_t ChannelsPerFrame = 4;     // the measurement texts a frame draws, so no frame waits for all
constexpr int WidestColumns = 4096;        // the widest chart the newest rows are kept for

// The full scale of a channel's range in converter units: the top of an
// explicit range lies at NominalTop, a range named by the host at 1.
double FullScale(const ChannelScale& scale) { return scale.explicitRange ? NominalTop : 1.0; }

}  // namespace

void LiveInstruments::Begin(const RecordingHeader& header, int64_t spanRows, int parts) {
  header_ = header;
  samplesPerSecond_ = std::round(1.0 / header.sampleInterval);
  span_.Begin(header, spanRows, parts);
  recent_.Begin(header.channels.size(), Spectrum::SizeFor(samplesPerSecond_, WidestColumns));
  measured_.assign(header.channels.size(), TraceMeasurements{});
  spectra_.assign(header.channels.size(), ChannelSpectrum{});
  held_ = false;
}

void LiveInstruments::AddRows(int64_t firstRow, const float* values, int rows) {
  span_.AddRows(firstRow, values, rows);
  recent_.AddRows(values, rows);
}

int LiveInstruments::RightColumn(int windowWidth) const {
  return measurementsShown_ ? MeasurementColumnFor(windowWidth) : 0;
}

void LiveInstruments::Hold(bool held) {
  if (held && !held_) {
    Measure();
    heldRows_ = recent_;
  }
  held_ = held;
}

bool LiveInstruments::Due(uint32_t now) const {
  if (held_) return false;
  return (measurementsShown_ && (now - measuredTick_ >= MeasurementTicks || undrawn_ < measured_.size())) ||
         (spectrumShown_ && now - spectrumTick_ >= SpectrumTicks);
}

void LiveInstruments::Measure() {
  for (size_t c = 0; c < measured_.size(); ++c) measured_[c] = span_.Measure(c);
}

void LiveInstruments::ComputeSpectra(int columns) {
  const int size = Spectrum::SizeFor(samplesPerSecond_, columns);
  if (spectrum_ == nullptr || spectrum_->Size() != size) spectrum_ = std::make_unique<Spectrum>(size);
  const RecentRows& rows = held_ ? heldRows_ : recent_;
  samples_.resize(size_t(size));
  for (size_t c = 0; c < spectra_.size(); ++c) {
    ChannelSpectrum& spectrum = spectra_[c];
    if (rows.Held() < size) {
      spectrum.levels.clear();  // too few rows yet
      continue;
    }
    rows.Newest(c, size, samples_.data());
    spectrum_->Compute(samples_.data(), FullScale(header_.channels[c]));
    spectrum.levels = spectrum_->Levels();
    spectrum.peak = spectrum_->Peak(samplesPerSecond_);
  }
}

void LiveInstruments::Draw(const ChartLayout& layout, int windowWidth, uint32_t now, bool whole) {
  const bool spectrumDue = spectrumShown_ && (whole || (!held_ && now - spectrumTick_ >= SpectrumTicks));
  if (spectrumDue) {
    ComputeSpectra(layout.traceColumns);
    DrawSpectrumChart(layout, header_, spectra_, samplesPerSecond_);
    spectrumTick_ = now;
  }
  if (!measurementsShown_) return;
  const size_t channels = measured_.size();
  if (whole || (!held_ && now - measuredTick_ >= MeasurementTicks)) {
    if (!held_) Measure();
    measuredTick_ = now;
    undrawn_ = 0;
  }
  // A new layout draws them all at once; a refresh, a few channels a frame.
  const size_t end = whole ? channels : std::min(channels, undrawn_ + ChannelsPerFrame);
  if (undrawn_ < end) DrawMeasurementColumn(layout, windowWidth, header_, measured_, undrawn_, end);
  undrawn_ = end;
}

std::string LiveInstruments::Description() const {
  if (!spectrumShown_ || spectrum_ == nullptr) return "";
  return "spectrum of the last " + std::to_string(spectrum_->Size()) + " samples";
}

std::string LiveInstruments::Readout(const ChartLayout& layout, Point local) const {
  if (!spectrumShown_) return "";
  return SpectrumReadout(layout, header_, spectra_, samplesPerSecond_, local);
}

}  // namespace lumet
