// Ranges finer than the EDF header's 8 characters can show: rounded outwards
// they would meet in one number, an empty range that EDFlib refuses only when
// the first record is written, after the run. They are refused at Begin.
#include <stdexcept>

#include "host/formats/edf_layout.h"
#include "host/formats/edf_writer.h"
#include "tests/support/recording_files_fixture.h"

namespace lumet {
namespace {

using EdfFineRangeTest = RecordingFiles;

TEST(EdfFineRanges, EndsThatRoundToOneNumberHaveNoForm) {
  const struct {
    double low, high;
    const char* units;
  } cases[] = {
      {-1e-30, 1e-30, ""}, {-1e-30, 1e-30, "V"},  {7e-30, 9e-30, "counts"},
      {9e-30, 7e-30, ""},  {-1e-40, 1e-40, "Pa"}, {-3e-40, 3e-40, "%"},
  };
  for (const auto& c : cases) {
    const auto held = FitEdfChannelRange(c.low, c.high, c.units);
    EXPECT_FALSE(held) << c.low << " to " << c.high << " " << c.units << ": stored as " << held->range.minimumText
                       << " to " << held->range.maximumText;
  }
  // Fine ends that the rounding keeps apart are still held, however coarse.
  const auto coarse = FitEdfChannelRange(-1e-12, 1e-12, "");
  ASSERT_TRUE(coarse);
  EXPECT_LT(coarse->range.minimum, coarse->range.maximum);
}

TEST_F(EdfFineRangeTest, TheWriterRefusesThemBeforeAnyFileIsMade) {
  for (EdfKind kind : {EdfKind::Edf, EdfKind::Bdf}) {
    RecordingHeader header = TwoChannels(10);
    header.channels[1].centre = 0.0;
    header.channels[1].unitsPerConverter = 1e-30;
    OutputSet files;
    EdfWriter writer(files.AddOutput(PathOf("fine.edf"), "-o"), kind);
    try {
      writer.Begin(header);
      ADD_FAILURE() << "a range of ±1e-30 accepted";
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find("channel 3's range -1e-30 to 1e-30"), std::string::npos) << error.what();
    }
    files.Abort();
    EXPECT_EQ(FilesInFolder(), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace lumet
