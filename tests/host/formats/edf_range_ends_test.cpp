// Values at the ends of an EDF+ or BDF+ channel's range, read back through
// MNE: within half a step beyond an end they round to the end and are not
// clipped; further beyond they are clipped and annotated.
#include <cmath>
#include <optional>

#include "host/formats/edf_writer.h"
#include "tests/host/formats/read_back.h"
#include "tests/support/recording_files_fixture.h"

namespace lumet {
namespace {

using EdfRangeEndsTest = RecordingFiles;

// How a converter value becomes a digital one: offset + gain × value.
struct DigitalMap {
  double gain;
  double offset;
  double Scaled(float value) const { return offset + gain * double(value); }
};

// A converter value whose digital value lies between `from` and `to` steps
// beyond the digital end `edge` (outwards: +1 above the top, -1 below the bottom).
std::optional<float> Beyond(const DigitalMap& map, double edge, int outwards, double from, double to) {
  for (int tenth = 1; tenth < 30; ++tenth) {
    const float value = float((edge + outwards * tenth / 10.0 - map.offset) / map.gain);
    const double past = (map.Scaled(value) - edge) * outwards;
    if (past > from && past < to) return value;
  }
  return std::nullopt;
}

TEST_F(EdfRangeEndsTest, HalfAStepBeyondAnEndIsNotClippedAndMoreIs) {
  for (const EdfKind kind : {EdfKind::Edf, EdfKind::Bdf}) {
    const EdfFormat& format = FormatOf(kind);
    // Ranges whose header ends lie off the converter's float grid, so that
    // some float falls within half a step beyond each end.
    bool tried = false;
    for (const double half : {1.0 / 3.0, 1.0 / 7.0, 0.3, 0.7, 1.0 / 9.0, 0.77, 0.123}) {
      RecordingHeader header = TwoChannels(1000);
      header.channels.resize(1);
      header.channels[0].unitsPerConverter = half;
      const auto fitted = FitEdfChannelRange(-half, half, "V");
      ASSERT_TRUE(fitted);
      const double perPhysical = (double(format.digitalMaximum) - double(format.digitalMinimum)) /
                                 (fitted->range.maximum - fitted->range.minimum);
      const DigitalMap map{half * fitted->factor * perPhysical,
                           double(format.digitalMinimum) - fitted->range.minimum * perPhysical};
      const double top = format.digitalMaximum, bottom = format.digitalMinimum;
      const auto topInside = Beyond(map, top, 1, 0.05, 0.45);
      const auto topBeyond = Beyond(map, top, 1, 0.55, 3.0);
      const auto bottomInside = Beyond(map, bottom, -1, 0.05, 0.45);
      const auto bottomBeyond = Beyond(map, bottom, -1, 0.55, 3.0);
      if (!topInside || !topBeyond || !bottomInside || !bottomBeyond) continue;
      tried = true;
      const std::string what = std::string(format.name) + " at ±" + std::to_string(half) + " V";

      std::vector<float> rows(1000, 0.0f);
      rows[200] = *topInside;
      rows[400] = *topBeyond;
      rows[600] = *bottomInside;
      rows[800] = *bottomBeyond;
      const std::string path = PathOf(kind == EdfKind::Edf ? "ends.edf" : "ends.bdf");
      OutputSet files;
      EdfWriter writer(files.AddOutput(path, "-o"), kind);
      writer.Begin(header);
      writer.WriteRows(0, rows.data(), 1000);
      writer.Finish({});
      files.Commit();

      const nlohmann::json back = ReadBack("mne", path);
      std::vector<double> clippedAt;
      for (size_t i = 0; i < back["annotations"].size(); ++i)
        if (back["annotations"][i] == "ch1 clipped") clippedAt.push_back(back["onsets"][i]);
      EXPECT_EQ(clippedAt, (std::vector<double>{0.4, 0.8})) << what;
      // Every one of them reads back as its end of the range (MNE gives volts).
      const auto& values = back["values"][0];
      for (const int row : {200, 400}) EXPECT_DOUBLE_EQ(double(values[row]), fitted->range.maximum) << what << row;
      for (const int row : {600, 800}) EXPECT_DOUBLE_EQ(double(values[row]), fitted->range.minimum) << what << row;
      break;
    }
    EXPECT_TRUE(tried) << "no range put a float within half a step of both ends in " << format.name;
  }
}

}  // namespace
}  // namespace lumet
