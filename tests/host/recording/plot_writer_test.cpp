/*
 * Checks how samples are reduced to one minimum and maximum per picture column, and how a whole
 * recording is drawn and saved. The writer takes Begin, WriteRows and Render, which gives a canvas
 * to examine by colour; Finish then leaves the PNG, whose size is read back with libpng and
 * compared with that canvas.
 */
#include "recording/plot_writer.h"

#include <png.h>

#include "recording_files_fixture.h"

namespace lumet {
namespace {

using PlotWriterTest = RecordingFiles;

TEST(TraceColumnsTest, KeepsMinimumAndMaximumPerColumnAndSkipsMissingValues) {
  TraceColumns trace(4, 8);  // two rows per column
  trace.Add(0, 0.5f);
  trace.Add(1, -0.25f);
  trace.Add(2, 2147483648.0f);
  trace.Add(3, -1e8f);
  // Row 7 falls in column 7 / 2 = 3. Column 1 got only missing values and column 2 no rows, so
  // both stay empty.
  trace.Add(7, 0.75f);
  trace.Add(100, 0.8f);  // beyond the planned rows: the last column
  EXPECT_TRUE(trace.Has(0));
  EXPECT_EQ(trace.Low(0), -0.25f);
  EXPECT_EQ(trace.High(0), 0.5f);
  EXPECT_FALSE(trace.Has(1));
  EXPECT_FALSE(trace.Has(2));
  EXPECT_EQ(trace.Low(3), 0.75f);
  EXPECT_EQ(trace.High(3), 0.8f);
}

// Rows of the picture holding a pixel of the given colour, for one column.
std::vector<int> RowsWithColour(const PlotCanvas& canvas, int x, PlotColour colour) {
  std::vector<int> rows;
  for (int y = 0; y < canvas.Height(); ++y) {
    const PlotColour p = canvas.Pixel(x, y);
    if (p.red == colour.red && p.green == colour.green && p.blue == colour.blue) rows.push_back(y);
  }
  return rows;
}

TEST_F(PlotWriterTest, DrawsEachChannelInItsOwnPanelAndWritesAPng) {
  PlotWriter writer(PathOf("plot.png"));
  RecordingHeader header = TwoChannels(2000);
  writer.Begin(header);
  // Channel 1 at the top of its range all along; channel 3 at the bottom.
  std::vector<float> rows;
  for (int r = 0; r < 2000; ++r) rows.insert(rows.end(), {0.9765625f, -0.9765625f});
  writer.WriteRows(0, rows.data(), 2000);

  const PlotCanvas canvas = writer.Render();
  const std::vector<int> first = RowsWithColour(canvas, 500, {31, 119, 180});
  const std::vector<int> third = RowsWithColour(canvas, 500, {214, 39, 40});
  // A constant signal has equal minimum and maximum in each column, so its trace covers a single
  // pixel row here.
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(third.size(), 1u);
  EXPECT_LT(first[0], third[0]);

  writer.Finish({});
  std::FILE* file = std::fopen(PathOf("plot.png").c_str(), "rb");
  ASSERT_NE(file, nullptr);
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_read_info(png, info);
  // png_read_info stops before the image data, so the size is compared here, not the pixels.
  EXPECT_EQ(int(png_get_image_width(png, info)), canvas.Width());
  EXPECT_EQ(int(png_get_image_height(png, info)), canvas.Height());
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"plot.png"});
}

}  // namespace
}  // namespace lumet
