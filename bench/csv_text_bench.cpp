// The CSV writer's texts: a float's shortest text by std::to_chars and by
// ShortestFloatText, a channel's value in units (CsvValueText) for ranges of
// several kinds, and the row times, on values like a recording's.
//
//   taskset -c 3 build/bin/csv_text_bench
//
// The values are those of 32 channels of sin(2*π*k*t) at 200 k/s in volts,
// row after row, as the writer meets them.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <vector>

#include "host/formats/csv_value_text.h"
#include "host/formats/float_text.h"
#include "host/formats/row_time.h"

namespace {

constexpr int Channels = 32;
constexpr int Rows = 16000;
constexpr double Interval = 1.0 / 200000;

const std::vector<float>& RecordedValues() {
  static const std::vector<float> values = [] {
    std::vector<float> made;
    made.reserve(size_t(Rows) * Channels);
    for (int r = 0; r < Rows; ++r) {
      for (int k = 1; k <= Channels; ++k) made.push_back(float(std::sin(2 * M_PI * k * r * Interval)));
    }
    return made;
  }();
  return values;
}

// Every value's text, one after another with commas between, by format.
template <typename Format>
void WriteAllValues(benchmark::State& state, Format format) {
  const std::vector<float>& values = RecordedValues();
  std::vector<char> text(values.size() * (lumet::MaxValueTextLength + 1) + lumet::FloatTextRoom);
  for (auto _ : state) {
    char* out = text.data();
    for (float value : values) {
      out = format(value, out);
      *out++ = ',';
    }
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(values.size()));
}

void BM_FloatTextLibrary(benchmark::State& state) {
  WriteAllValues(state, [](float value, char* out) {
    return std::to_chars(out, out + lumet::MaxFloatTextLength, value, std::chars_format::general).ptr;
  });
}
BENCHMARK(BM_FloatTextLibrary);

void BM_FloatTextOurs(benchmark::State& state) { WriteAllValues(state, lumet::ShortestFloatText); }
BENCHMARK(BM_FloatTextOurs);

// The values in units: 0 the 1 V range (a power of two: the float's text),
// 1 the 5 V range, 2 an explicit 4 to 6 mA, 3 an explicit 1000 to 1000.001 K.
void BM_ValueTextInUnits(benchmark::State& state) {
  const struct {
    double centre, perConverter;
  } scales[] = {{0.0, 1.0}, {0.0, 5.0}, {5.0, 1.024}, {1000.00048828125, 0.0005}};
  lumet::ChannelScale scale;
  scale.centre = scales[state.range(0)].centre;
  scale.unitsPerConverter = scales[state.range(0)].perConverter;
  const lumet::CsvValueText text(scale);
  WriteAllValues(state, [&text](float value, char* out) { return text.Write(value, out); });
}
BENCHMARK(BM_ValueTextInUnits)->DenseRange(0, 3);

// One block of rows' times, each after the one before.
void BM_RowTimes(benchmark::State& state) {
  lumet::RowTimeText times(Interval);
  std::vector<char> text(lumet::RowTimeText::MaxLength);
  int64_t row = 0;
  for (auto _ : state) {
    for (int r = 0; r < Rows; ++r) benchmark::DoNotOptimize(times.Format(row++, text.data()));
  }
  state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(BM_RowTimes);

}  // namespace

BENCHMARK_MAIN();
