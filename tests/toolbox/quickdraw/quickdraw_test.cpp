// Drawing on tiny ports, checked pixel by pixel.
#include "toolbox/quickdraw.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolbox/framebuffer.h"

namespace {

// Draws on an offscreen port 12 wide and 8 high and compares single pixels, whole pictures or raw
// framebuffers with the expected result. The fixture makes a new port current for each test, since
// the drawing calls name no port and act on the current one. The tests count on its starting
// state: white ground, black ink and a pen of one pixel. Line coordinates give h before v, while
// Point and Rect initialisers give v first.
constexpr uint32_t White = 0x00FFFFFF, Black = 0x00000000;

class TinyPort : public ::testing::Test {
 protected:
  void SetUp() override {
    port = toolbox::NewOffscreenPort(12, 8);
    SetPort(port);
  }
  void TearDown() override { toolbox::DisposeOffscreenPort(port); }

  uint32_t At(int h, int v) { return toolbox::GetPortFramebuffer(port)->At(h, v); }

  // The port as rows of '#' (black) and '.' (white), other colours as '?'.
  std::vector<std::string> Picture() {
    const toolbox::Framebuffer& frame = *toolbox::GetPortFramebuffer(port);
    std::vector<std::string> rows;
    for (int v = 0; v < frame.height; ++v) {
      std::string row;
      for (int h = 0; h < frame.width; ++h) {
        uint32_t pixel = frame.At(h, v);
        // Red or grey therefore shows as '?', so a stray coloured pixel breaks a picture
        // comparison too.
        row += pixel == Black ? '#' : pixel == White ? '.' : '?';
      }
      rows.push_back(row);
    }
    return rows;
  }

  // A background that is not uniform, so XOR and restoring are really tested.
  void Stripes() {
    toolbox::Framebuffer& frame = *toolbox::GetPortFramebuffer(port);
    // Neighbours differ in both directions: (1, 0) gets 37 * 0x010203 = 0x254A6F and (0, 1) gets
    // 0x65CB2F. The mask keeps the top byte zero, as the larger products run past 24 bits.
    for (int v = 0; v < frame.height; ++v)
      for (int h = 0; h < frame.width; ++h) frame.At(h, v) = uint32_t((h * 37 + v * 101) * 0x010203) & 0x00FFFFFF;
  }

  GrafPtr port = nullptr;
};

// The end points of one line and the eight rows of twelve characters it should leave on an empty
// port.
struct LineCase {
  int16_t fromH, fromV, toH, toV;
  std::vector<std::string> picture;
};

class Lines : public TinyPort, public ::testing::WithParamInterface<LineCase> {};

TEST_P(Lines, OnePixelPenDrawsBothEnds) {
  const LineCase& line = GetParam();
  MoveTo(line.fromH, line.fromV);
  LineTo(line.toH, line.toV);
  // Both ends are painted: from h 1 to h 5 gives five pixels, and a line from a point to itself
  // gives one.
  EXPECT_EQ(Picture(), line.picture);
  Point pen;
  GetPen(&pen);
  // The pen stops at the end asked for, even at h 14, which lies outside the port.
  EXPECT_EQ(pen.h, line.toH);
  EXPECT_EQ(pen.v, line.toV);
}

// Covers a level line, an upward one, a diagonal, a single dot and a line leaving the port.
INSTANTIATE_TEST_SUITE_P(Paths, Lines,
                         ::testing::Values(LineCase{1,
                                                    1,
                                                    5,
                                                    1,
                                                    {"............", ".#####......", "............", "............",
                                                     "............", "............", "............", "............"}},
                                           LineCase{2,
                                                    5,
                                                    2,
                                                    2,
                                                    {"............", "............", "..#.........", "..#.........",
                                                     "..#.........", "..#.........", "............", "............"}},
                                           LineCase{0,
                                                    0,
                                                    3,
                                                    3,
                                                    {"#...........", ".#..........", "..#.........", "...#........",
                                                     "............", "............", "............", "............"}},
                                           LineCase{4,
                                                    4,
                                                    4,
                                                    4,
                                                    {"............", "............", "............", "............",
                                                     "....#.......", "............", "............", "............"}},
                                           // Off the port on the right: only the visible part is drawn.
                                           LineCase{9,
                                                    7,
                                                    14,
                                                    7,
                                                    {"............", "............", "............", "............",
                                                     "............", "............", "............", ".........###"}}));

TEST_F(TinyPort, PenHangsBelowAndRightOfThePath) {
  PenSize(2, 3);
  MoveTo(1, 1);
  // The pen's top left corner follows the path, so h 1 to 4 with a pen 2 wide and 3 high fills
  // columns 1 to 5 and rows 1 to 3.
  LineTo(4, 1);
  EXPECT_EQ(Picture(), (std::vector<std::string>{"............", ".#####......", ".#####......", ".#####......",
                                                 "............", "............", "............", "............"}));
}

TEST_F(TinyPort, LineMoveAndLineAreRelative) {
  MoveTo(2, 2);
  // From (2, 2) to (3, 3) without drawing; Line then goes on to (5, 3).
  Move(1, 1);
  Line(2, 0);
  EXPECT_EQ(At(3, 3), Black);
  EXPECT_EQ(At(5, 3), Black);
  EXPECT_EQ(At(2, 2), White);
}

TEST_F(TinyPort, XorDrawnTwiceLeavesTheBackground) {
  Stripes();
  std::vector<uint32_t> before = toolbox::GetPortFramebuffer(port)->pixels;
  PenMode(srcXor);  // pen mode 2
  PenSize(2, 2);
  Rect frame;
  SetRect(&frame, 1, 1, 10, 7);
  FrameRect(&frame);
  // Without this check, a FrameRect that drew nothing would pass the comparison at the end.
  EXPECT_NE(toolbox::GetPortFramebuffer(port)->pixels, before);
  FrameRect(&frame);
  MoveTo(0, 0);
  LineTo(9, 5);
  // LineTo left the pen at (9, 5), so it goes back to the start to cover the same pixels again.
  MoveTo(0, 0);
  LineTo(9, 5);
  EXPECT_EQ(toolbox::GetPortFramebuffer(port)->pixels, before);
}

TEST_F(TinyPort, ThickXorPenInvertsEachPixelOnce) {
  PenMode(patXor);
  PenSize(3, 3);
  MoveTo(1, 1);
  LineTo(5, 3);  // overlapping pen positions
  // Column 3 lies under the pen at several steps of the path. Were it inverted at each step, an
  // even number of inversions would leave a pixel white.
  for (int v = 1; v <= 3; ++v) EXPECT_EQ(At(3, v), Black) << v;
  EXPECT_EQ(At(0, 0), White);
}

TEST_F(TinyPort, InvertRectTwiceRestores) {
  Stripes();
  std::vector<uint32_t> before = toolbox::GetPortFramebuffer(port)->pixels;
  Rect area{2, 3, 6, 9};
  InvertRect(&area);
  // Pixels are stored row by row, 12 to a row, so (3, 2) is at index 27. Inverting flips the 24
  // colour bits and leaves the top byte alone.
  EXPECT_EQ(At(3, 2), before[2 * 12 + 3] ^ 0x00FFFFFF);
  EXPECT_EQ(At(9, 2), before[2 * 12 + 9]);  // the right edge is outside
  InvertRect(&area);
  EXPECT_EQ(toolbox::GetPortFramebuffer(port)->pixels, before);
}

TEST_F(TinyPort, RectanglesIncludeTopLeftAndExcludeBottomRight) {
  Rect box;
  SetRect(&box, 2, 1, 5, 3);  // left, top, right, bottom
  EXPECT_EQ(box.top, 1);
  EXPECT_EQ(box.left, 2);
  EXPECT_EQ(box.bottom, 3);
  EXPECT_EQ(box.right, 5);
  PaintRect(&box);
  EXPECT_EQ(Picture()[1], "..###.......");
  EXPECT_EQ(Picture()[2], "..###.......");
  EXPECT_EQ(Picture()[3], "............");
  // Point gives v first: (1, 2) is the top left corner and inside, v 3 is the bottom edge and h 5
  // the right edge, both outside.
  EXPECT_TRUE(PtInRect(Point{1, 2}, &box));
  EXPECT_FALSE(PtInRect(Point{3, 2}, &box));
  EXPECT_FALSE(PtInRect(Point{1, 5}, &box));
}

TEST_F(TinyPort, FrameRectOutlinesInside) {
  Rect box{1, 1, 5, 6};
  FrameRect(&box);
  // The outline stays within the rectangle: rows 1 to 4 and columns 1 to 5, with bottom 5 and
  // right 6 left untouched.
  EXPECT_EQ(Picture()[1], ".#####......");
  EXPECT_EQ(Picture()[2], ".#...#......");
  EXPECT_EQ(Picture()[4], ".#####......");
  EXPECT_EQ(Picture()[5], "............");
}

TEST_F(TinyPort, RectangleArithmetic) {
  Rect box{0, 0, 4, 6};
  // The horizontal amount comes first: left and right move by 2, top and bottom by 1.
  OffsetRect(&box, 2, 1);
  EXPECT_EQ((std::vector<int>{box.top, box.left, box.bottom, box.right}), (std::vector<int>{1, 2, 5, 8}));
  InsetRect(&box, 1, 1);
  EXPECT_EQ((std::vector<int>{box.top, box.left, box.bottom, box.right}), (std::vector<int>{2, 3, 4, 7}));
  // Left goes from 3 to 6 and right from 7 to 4, so the sides cross and the rectangle counts as
  // empty.
  InsetRect(&box, 3, 0);
  EXPECT_TRUE(EmptyRect(&box));
  Rect a{0, 0, 4, 4}, b{2, 2, 6, 6}, both;
  // The overlap runs from the larger top and left to the smaller bottom and right.
  EXPECT_TRUE(SectRect(&a, &b, &both));
  EXPECT_EQ((std::vector<int>{both.top, both.left, both.bottom, both.right}), (std::vector<int>{2, 2, 4, 4}));
  Rect far{5, 5, 6, 6};
  EXPECT_FALSE(SectRect(&a, &far, &both));
}

TEST_F(TinyPort, ClipRectLimitsEveryDrawing) {
  Rect clip{2, 2, 5, 6}, whole{0, 0, 8, 12};
  ClipRect(&clip);
  Rect got;
  GetClip(&got);
  EXPECT_EQ((std::vector<int>{got.top, got.left, got.bottom, got.right}), (std::vector<int>{2, 2, 5, 6}));
  PaintRect(&whole);
  MoveTo(0, 6);
  LineTo(11, 6);
  RGBColor red{0xFFFF, 0, 0};
  SetCPixel(0, 0, &red);
  // Only rows 2 to 4 and columns 2 to 5 of the fill survive; the line in row 6 and the red pixel
  // at (0, 0) fall outside the clip.
  EXPECT_EQ(Picture(), (std::vector<std::string>{"............", "............", "..####......", "..####......",
                                                 "..####......", "............", "............", "............"}));
}

TEST_F(TinyPort, ColoursOfThePort) {
  ForeColor(redColor);
  RGBColor fore;
  GetForeColor(&fore);
  // Checked as ranges, so the test does not fix the exact shade behind redColor.
  EXPECT_GT(fore.red, 0x8000);
  EXPECT_LT(fore.green, 0x4000);
  BackColor(blackColor);
  Rect box{0, 0, 2, 2};
  // Erasing fills with the background colour, here black on a white port.
  EraseRect(&box);
  EXPECT_EQ(At(1, 1), Black);
  RGBColor grey{0x8080, 0x8080, 0x8080};
  RGBBackColor(&grey);
  RGBColor back;
  GetBackColor(&back);
  EXPECT_EQ(back.red, 0x8080);
  ForeColor(blackColor);
  BackColor(whiteColor);
  GetForeColor(&fore);
  GetBackColor(&back);
  EXPECT_EQ((std::vector<int>{fore.red, fore.green, fore.blue, back.red}), (std::vector<int>{0, 0, 0, 0xFFFF}));
}

TEST_F(TinyPort, PixelsRoundTrip) {
  // Each component repeats its byte because the pixel keeps 8 bits of it: 0x1212 is stored as 0x12
  // and widened back to 0x1212. A component with two different bytes would not come back
  // unchanged.
  RGBColor colour{0x1212, 0x3434, 0x5656}, got;
  SetCPixel(3, 4, &colour);
  GetCPixel(3, 4, &got);
  EXPECT_EQ((std::vector<int>{got.red, got.green, got.blue}), (std::vector<int>{0x1212, 0x3434, 0x5656}));
  EXPECT_EQ(At(3, 4), 0x00123456u);
  EXPECT_TRUE(IsPortColor(port));
  EXPECT_EQ(GetPixDepth(GetPortPixMap(port)), 32);
}

}  // namespace
