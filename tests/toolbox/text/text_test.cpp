// Text through FreeType: measuring, drawing at the pen, font info and boxed,
// wrapped text.
#include "toolbox/text.h"

#include <gtest/gtest.h>

#include <cstring>

#include "toolbox/framebuffer.h"
#include "toolbox/mac_roman.h"
#include "toolbox/pascal_text.h"
#include "toolbox/quickdraw.h"

namespace {

// Pixels hold red, green and blue from the high byte down, with the top byte zero.
constexpr uint32_t White = 0x00FFFFFF;

class TextPort : public ::testing::Test {
 protected:
  // The port is 120 wide and 60 high, while a Rect lists top, left, bottom, right; the full area
  // is therefore {0, 0, 60, 120}. Text calls act on the current port, so it has to be set first.
  void SetUp() override {
    port = toolbox::NewOffscreenPort(120, 60);
    SetPort(port);
  }
  void TearDown() override { toolbox::DisposeOffscreenPort(port); }

  static void Pascal(const char* text, Str255 out) { ToPascal(text, out); }
  const toolbox::Framebuffer& Frame() { return *toolbox::GetPortFramebuffer(port); }

  // The bounding box of every pixel that is not white; empty when none.
  Rect Ink(Rect within = Rect{0, 0, 60, 120}) {
    // The box starts inside out, so the first inked pixel sets all four sides; a lone pixel at h
    // 5, v 7 gives {7, 5, 8, 6}. With no ink it stays inside out, and left >= right is how the
    // tests recognise that.
    Rect ink{32767, 32767, -32767, -32767};
    for (int v = within.top; v < within.bottom; ++v)
      for (int h = within.left; h < within.right; ++h)
        if (Frame().At(h, v) != White) {
          ink.top = std::min<int16_t>(ink.top, v), ink.left = std::min<int16_t>(ink.left, h);
          ink.bottom = std::max<int16_t>(ink.bottom, v + 1), ink.right = std::max<int16_t>(ink.right, h + 1);
        }
    return ink;
  }
  GrafPtr port = nullptr;
};

TEST_F(TextPort, DrawStringAdvancesThePenByItsWidth) {
  Str255 text;
  Pascal("Wave", text);
  int16_t width = StringWidth(text);
  EXPECT_GT(width, 20);
  MoveTo(10, 30);
  DrawString(text);
  Point pen;
  GetPen(&pen);
  EXPECT_EQ(pen.h, 10 + width);
  EXPECT_EQ(pen.v, 30);
  FontInfo info;
  GetFontInfo(&info);
  Rect ink = Ink();
  EXPECT_GE(ink.left, 10);
  // One extra column is allowed, as the edge of a glyph may reach slightly past its advance.
  EXPECT_LE(ink.right, 10 + width + 1);
  EXPECT_GE(ink.top, 30 - info.ascent);
  EXPECT_LE(ink.bottom, 30 + info.descent);
  EXPECT_LE(ink.bottom, 31);  // "Wave" has no descenders
}

TEST_F(TextPort, WidthsAddUpAndFollowSizeAndFace) {
  Str255 ab, a, b;
  Pascal("ab", ab), Pascal("a", a), Pascal("b", b);
  EXPECT_EQ(StringWidth(ab), StringWidth(a) + StringWidth(b));
  // Size 0 asks for the standard size, which the next check shows to be as wide as 12.
  TextSize(0);
  int16_t standard = StringWidth(ab);
  TextSize(12);
  EXPECT_EQ(StringWidth(ab), standard);
  TextSize(24);
  EXPECT_GT(StringWidth(ab), standard);
  TextSize(12);
  TextFace(bold);
  EXPECT_GT(StringWidth(ab), standard);
}

TEST_F(TextPort, PortKeepsItsOwnTextSettings) {
  TextFont(kFontIDHelvetica);
  TextSize(9);
  TextFace(bold | italic);
  GrafPtr other = toolbox::NewOffscreenPort(10, 10);
  // Settings go to the current port, so the TextFont call that follows must reach only the new
  // one.
  SetPort(other);
  TextFont(applFont);
  EXPECT_EQ(GetPortTextFont(port), kFontIDHelvetica);
  EXPECT_EQ(GetPortTextSize(port), 9);
  EXPECT_EQ(GetPortTextFace(port), bold | italic);
  EXPECT_EQ(GetPortTextFont(other), applFont);
  // A new port starts with size 0 and a plain face, whatever the port used before it was set to.
  EXPECT_EQ(GetPortTextSize(other), 0);
  EXPECT_EQ(GetPortTextFace(other), normal);
  toolbox::DisposeOffscreenPort(other);
}

TEST_F(TextPort, FontInfoOfSmallAndDefaultSizes) {
  FontInfo standard, small;
  TextFont(kFontIDHelvetica);
  TextSize(0);
  GetFontInfo(&standard);
  TextSize(9);
  GetFontInfo(&small);
  EXPECT_GT(standard.ascent, small.ascent);
  EXPECT_GT(small.ascent, 0);
  EXPECT_GT(small.descent, 0);
  EXPECT_GE(small.leading, 0);
}

TEST_F(TextPort, TextTakesTheForeColour) {
  ForeColor(redColor);
  Str255 text;
  Pascal("HHH", text);
  MoveTo(5, 20);
  DrawString(text);
  // Red text on white keeps its red byte while the blue byte falls, so the lowest blue marks the
  // pixel with the most ink. Smoothed edge pixels are mixed with white and lie between the two.
  uint32_t darkest = White;
  for (uint32_t pixel : Frame().pixels)
    if ((pixel & 0xFF) < (darkest & 0xFF)) darkest = pixel;
  EXPECT_GT((darkest >> 16) & 0xFF, 0xA0u);  // red stays high where green and blue fall
  EXPECT_LT(darkest & 0xFF, 0x40u);
}

TEST_F(TextPort, MacRomanCharactersHaveGlyphs) {
  Str255 pi;
  // The zero ends the C string that Pascal takes; the text itself is a single byte.
  const char piText[] = {char(PiCharacter), 0};
  Pascal(piText, pi);
  EXPECT_GT(StringWidth(pi), 3);
  MoveTo(5, 20);
  DrawString(pi);
  EXPECT_LT(Ink().left, Ink().right);
}

TEST_F(TextPort, TextBoxErasesAndWraps) {
  Rect whole{0, 0, 60, 120};
  // On a black ground the erase can be seen: white inside the box can only come from TETextBox.
  PaintRect(&whole);  // black everywhere
  Rect box{5, 10, 55, 70};
  const char* text = "one two three four five";
  TETextBox(text, int32_t(std::strlen(text)), &box, teFlushDefault);
  // Outside the box nothing changed; inside, the erase made room for the text.
  EXPECT_EQ(Frame().At(5, 30), 0u);
  // The box spans columns 10 to 69, so columns 5 and 75 lie on either side of it. The next point,
  // column 69 of row 53, is close to its lower right corner, where the last line does not reach.
  EXPECT_EQ(Frame().At(75, 30), 0u);
  EXPECT_EQ(Frame().At(69, 53), White);
  // Limited to the box, since the black left around it would count as ink.
  Rect ink = Ink(box);
  FontInfo info;
  GetFontInfo(&info);
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.right, 70);
  EXPECT_GT(ink.bottom - ink.top, 2 * (info.ascent + info.descent));  // at least three lines
}

TEST_F(TextPort, TextBoxKeepsToItsBox) {
  Rect box{5, 10, 20, 40};
  const char* text = "a long text that cannot fit into this small box at all";
  TETextBox(text, int32_t(std::strlen(text)), &box, teFlushDefault);
  // Rows from 20 down are searched over the full width; the box ends at row 20, which is itself
  // outside.
  Rect outside = Ink(Rect{20, 0, 60, 120});
  EXPECT_GE(outside.left, outside.right);  // no ink below the box
}

TEST_F(TextPort, TextBoxJustifiesRight) {
  Rect box{5, 10, 25, 110};
  TETextBox("ok", 2, &box, teFlushRight);
  Rect ink = Ink(box);
  // Flush left, the text would start near column 10; here it has to begin within the last 30
  // columns.
  EXPECT_GT(ink.left, 80);
  EXPECT_LE(ink.right, 110);
}

}  // namespace
