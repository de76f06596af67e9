// The host's drawing services on small ports, called through the service
// table: placed text, the popup arrow, group boxes, channel colours and the
// saved graphics state.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "extension/support/host_link.h"
#include "host/core/host.h"
#include "host/core/service_registry.h"
#include "lumet/wire_codes.h"
#include "tests/support/host_fixture.h"
#include "tests/support/pascal_text.h"
#include "toolbox/framebuffer.h"
#include "toolbox/mac_roman.h"
#include "toolbox/quickdraw.h"
#include "toolbox/text.h"

namespace {

// Calls the drawing services by slot on a 160 by 80 offscreen port and judges them by the pixels
// and port state they leave behind. SetUp records the host's service table, makes the port current
// and erases it to white; Pixel and Ink then read that port's framebuffer. Drawing goes to the
// current port, so the tests depend on it staying current until TearDown. The last two tests draw
// nothing and compare Pascal strings only.
constexpr uint32_t White = 0xFFFFFF;

class DrawingServices : public ::testing::Test {
 protected:
  void SetUp() override {
    RecordServiceTable(host);
    GetPort(&savedPort);
    port = toolbox::NewOffscreenPort(160, 80);
    SetPort(port);
    Rect all{0, 0, 80, 160};
    EraseRect(&all);
  }
  void TearDown() override {
    // The earlier port becomes current again before the offscreen one is disposed of, so the
    // current port is not left pointing at freed memory.
    SetPort(savedPort);
    toolbox::DisposeOffscreenPort(port);
    gHostServices = nullptr;
  }

  // The mask drops the top byte, leaving the 24 colour bits that White is compared with.
  uint32_t Pixel(int x, int y) { return toolbox::GetPortFramebuffer(port)->At(x, y) & 0xFFFFFF; }

  // The box of every pixel that is not white: left, top, right, bottom (exclusive).
  std::tuple<int, int, int, int> Ink(const Rect& within) {
    // A single inked pixel at (5, 7) gives {5, 7, 6, 8}. With no ink the start values come back,
    // so right is less than left and a width computed from them is negative.
    int left = 9999, top = 9999, right = -1, bottom = -1;
    for (int y = within.top; y < within.bottom; ++y) {
      for (int x = within.left; x < within.right; ++x) {
        if (Pixel(x, y) == White) continue;
        left = std::min(left, x), top = std::min(top, y);
        right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
      }
    }
    return {left, top, right, bottom};
  }

  lumet::Host host;
  // Declared after host, because it is built from host and has to be destroyed before it.
  lumet::Host::Scope scope{host};
  GrafPtr savedPort = nullptr;
  GrafPtr port = nullptr;
};

// The justification decides what h = 80 means: -1 ends the text there, 0 starts it there and 1
// centres it. For a width of 12 the left edges are 68, 80 and 74.
TEST_F(DrawingServices, DrawTextAtPlacesTheTextByItsJustification) {
  Str255 text;
  SetText(text, "12");
  TextFont(applFont);
  TextSize(9);
  const int width = StringWidth(text);
  const auto drawTextAt = Service<host::DrawTextAtProc>(host::DrawTextAtSlot);
  const Rect all{0, 0, 80, 160};
  struct Case {
    int16_t justification;
    int expectedLeft;
  };
  FontInfo font;
  GetFontInfo(&font);
  // v = 40 is the middle of ascent + descent: the baseline lies below it.
  const int16_t baseline = int16_t(40 - (font.ascent + font.descent) / 2 + font.ascent);
  for (const Case& c : {Case{-1, 80 - width}, Case{0, 80}, Case{1, 80 - width / 2}}) {
    EraseRect(&all);
    drawTextAt(text, 80, 40, c.justification);
    const auto [left, top, right, bottom] = Ink(all);
    // The ink of a digit need not fill its advance width, so the edges get a pixel or two of
    // tolerance; the pixel comparison at the end of the test is exact.
    EXPECT_NEAR(left, c.expectedLeft, 1) << c.justification;
    EXPECT_NEAR(right, c.expectedLeft + width, 2) << c.justification;
    EXPECT_LE(bottom, baseline + 1) << "digits sit on the baseline";
    EXPECT_GE(bottom, baseline - 1);
    EXPECT_LT(top, 40) << "the digits straddle v";
    EXPECT_GT(bottom, 40);
  }
  // Exactly the pixels of the text drawn with its baseline there.
  EraseRect(&all);
  drawTextAt(text, 20, 40, 0);
  // A copy of the pixels, needed because the next EraseRect and DrawString overwrite the same
  // framebuffer.
  const std::vector<uint32_t> placed = toolbox::GetPortFramebuffer(port)->pixels;
  EraseRect(&all);
  MoveTo(20, baseline);
  DrawString(text);
  EXPECT_EQ(placed, toolbox::GetPortFramebuffer(port)->pixels);
}

TEST_F(DrawingServices, ChannelColoursAreDistinctAndTheGridGrey) {
  const auto setColour = Service<host::SetChannelForeColorProc>(host::SetChannelForeColorSlot);
  std::set<std::tuple<int, int, int>> seen;
  for (int16_t index = ChannelColourBase + 1; index <= ChannelColourBase + MaxChannels; ++index) {
    setColour(index);
    RGBColor colour;
    GetForeColor(&colour);
    // insert reports false in second when the colour is already in the set, so two channels with
    // the same colour fail here.
    EXPECT_TRUE(seen.insert({colour.red, colour.green, colour.blue}).second) << index;
    // The three components must average below 0xE000, where white has 0xFFFF in each.
    EXPECT_LT(int(colour.red) + colour.green + colour.blue, 3 * 0xE000) << "visible on white: " << index;
  }
  setColour(GridColour);
  RGBColor grid;
  GetForeColor(&grid);
  EXPECT_EQ(grid.red, grid.green);
  EXPECT_EQ(grid.green, grid.blue);
  EXPECT_GT(grid.red, 0x6000);  // lighter than the traces
  EXPECT_FALSE(seen.count({grid.red, grid.green, grid.blue}));

  // The pen colour of a channel is its fore colour, with a plain pen.
  PenSize(3, 3);
  // The pen was just made 3 by 3. The line drawn below at row 10 must leave row 11 white, which it
  // does only if the pen is back to one pixel.
  Service<host::SetChannelPenColorProc>(host::SetChannelPenColorSlot)(103);
  RGBColor pen;
  GetForeColor(&pen);
  setColour(103);
  RGBColor fore;
  GetForeColor(&fore);
  EXPECT_EQ(std::tie(pen.red, pen.green, pen.blue), std::tie(fore.red, fore.green, fore.blue));
  const Rect all{0, 0, 80, 160};
  EraseRect(&all);
  MoveTo(10, 10);
  LineTo(30, 10);
  EXPECT_EQ(Pixel(20, 11), White) << "one pixel wide";
}

TEST_F(DrawingServices, PopupArrowStatesReplaceEachOther) {
  const auto arrow = Service<host::DrawThemeArrowProc>(host::DrawThemeArrowSlot);
  const Rect area{20, 40, 32, 54};  // 14 × 12 from (40, 20)
  arrow(PopupArrowKind, 0, 40, 20, 0);
  const auto [left, top, right, bottom] = Ink(Rect{0, 0, 80, 160});
  EXPECT_GE(left, area.left);
  EXPECT_LE(right, area.right);
  EXPECT_GE(top, area.top);
  EXPECT_LE(bottom, area.bottom);
  // Kept as the reference for the inactive state, whose blue byte at this same pixel must be
  // larger.
  const uint32_t normalTip = Pixel(46, 27);
  EXPECT_NE(normalTip, White);

  arrow(PopupArrowKind, 1, 40, 20, 0);  // pressed: a face behind the arrow
  // (41, 21) is near the corner of the area, clear of the normal arrow, so only the pressed face
  // can colour it.
  EXPECT_NE(Pixel(41, 21), White);
  arrow(PopupArrowKind, 0, 40, 20, 0);  // normal again: the face is gone
  EXPECT_EQ(Pixel(41, 21), White);
  arrow(PopupArrowKind, 2, 40, 20, 0);  // inactive: lighter than normal
  EXPECT_GT(Pixel(46, 27) & 0xFF, normalTip & 0xFF);
}

TEST_F(DrawingServices, GroupBoxFramesTheRectangleAndKeepsItsInside) {
  RGBColor marker{0, 0x8000, 0};
  RGBForeColor(&marker);
  Rect inside{40, 60, 50, 100};
  PaintRect(&inside);  // an item drawn before the box
  ForeColor(blackColor);
  Str255 title;
  SetText(title, "Range: 1 V");
  const Rect box{4, 4, 76, 156};
  Service<host::DrawGroupBoxProc>(host::DrawGroupBoxSlot)(title, &box, 0);
  // A Rect's right and bottom lie just outside it: the box ends at 156 and 76, so its last column
  // is 155 and its last row 75.
  EXPECT_NE(Pixel(4, 40), White);    // left edge
  EXPECT_NE(Pixel(155, 40), White);  // right edge
  EXPECT_NE(Pixel(80, 75), White);   // bottom edge
  EXPECT_EQ(Pixel(80, 76), White);   // nothing below the box
  EXPECT_EQ(Pixel(70, 45), 0x008000u) << "the items inside stay";
  // The search starts at column 10 and ends before 150, which keeps the side edges out of the
  // result.
  const auto [left, top, right, bottom] = Ink(Rect{4, 10, 16, 150});
  EXPECT_LE(top, 6);  // the title sits in the top edge
  EXPECT_GT(right - left, 30);
}

TEST_F(DrawingServices, RestoreGraphicsStateGivesBackClipPenColoursAndFont) {
  Rect clip{10, 10, 60, 100};
  ClipRect(&clip);
  MoveTo(20, 30);
  RGBColor red{0xFFFF, 0, 0};
  RGBForeColor(&red);
  TextFont(kFontIDHelvetica);
  TextSize(9);
  TextFace(bold);
  GraphicsStateSave saved;
  Service<host::SaveGraphicsStateProc>(host::SaveGraphicsStateSlot)(2, 1, &saved);

  // Everything that was saved is now changed to a different value, so a restore that skips one of
  // them shows up below.
  Rect other{0, 0, 5, 5};
  ClipRect(&other);
  MoveTo(1, 1);
  ForeColor(blueColor);
  PenSize(4, 4);
  TextFont(systemFont);
  TextSize(24);
  TextFace(italic | condense);
  Service<host::RestoreGraphicsStateProc>(host::RestoreGraphicsStateSlot)(&saved);

  GrafPtr port;
  GetPort(&port);
  EXPECT_EQ(GetPortTextFont(port), kFontIDHelvetica);
  EXPECT_EQ(GetPortTextSize(port), 9);
  EXPECT_EQ(GetPortTextFace(port), bold);

  Rect now;
  GetClip(&now);
  EXPECT_EQ(std::tie(now.top, now.left, now.bottom, now.right), std::tie(clip.top, clip.left, clip.bottom, clip.right));
  Point pen;
  GetPen(&pen);
  EXPECT_EQ(pen.h, 20);
  EXPECT_EQ(pen.v, 30);
  RGBColor fore;
  GetForeColor(&fore);
  EXPECT_EQ(fore.red, 0xFFFF);
  EXPECT_EQ(fore.blue, 0);
  const Rect all{0, 0, 80, 160};
  // The restored clip covers only rows 10 to 59 and columns 10 to 99; it is widened so that the
  // erase reaches the whole port. A pen still 4 by 4 would then ink rows 40 to 43 and colour (45,
  // 41).
  ClipRect(&all);
  EraseRect(&all);
  MoveTo(30, 40);
  LineTo(60, 40);
  EXPECT_EQ(Pixel(45, 41), White) << "the pen size came back too";

  // A second restore of the same record changes nothing.
  ClipRect(&other);
  // The clip was just set to end at row 5. A second restore that took effect would bring back 60.
  Service<host::RestoreGraphicsStateProc>(host::RestoreGraphicsStateSlot)(&saved);
  GetClip(&now);
  EXPECT_EQ(now.bottom, 5);
}

TEST_F(DrawingServices, ChannelTitleAndDisplayLabels) {
  Str255 out;
  Service<host::GetChannelTitleProc>(host::GetChannelTitleSlot)(3, out);
  EXPECT_EQ(Text(out), "Channel 3");

  const auto label = Service<host::GetDisplayLabelProc>(host::GetDisplayLabelSlot);
  ChannelDisplayInfo info;
  // Zeroing gives empty units and an explicitRange of 0, so each test sets only the fields that
  // select its wording.
  std::memset(&info, 0, sizeof info);
  info.explicitRange = 1;
  SetText(info.units,
          "\xA1"
          "C");
  label(&info, out);
  EXPECT_EQ(Text(out),
            "Range in \xA1"
            "C");
  // Units made of one no-break space stand for a channel without units, so the label names none.
  SetText(info.units, std::string(1, char(NoBreakSpace)));
  label(&info, out);
  EXPECT_EQ(Text(out), "Explicit range");
  SetText(info.units, std::string(25, 'x'));
  label(&info, out);
  // "Range in " and 25 letters would make 34 characters; the label is cut to 25.
  EXPECT_EQ(out[0], 25);
  info.units[0] = 200;  // a length byte that lies stays inside the field
  label(&info, out);
  EXPECT_LE(out[0], 25);
}

TEST_F(DrawingServices, DerivedRangeIsNamedAsTheRangePopupNamesIt) {
  ChannelDisplayInfo info;
  std::memset(&info, 0, sizeof info);
  host::GetRangeInfo(8, 1, &info.variant.range);
  Str255 rangeText;
  // 0.9765625 is the nominal top of the converter range, so the text names the full range. The
  // expected label is built from this service's own output, cut to the same 25 characters.
  host::FormatRangeText(0.9765625, &info.variant.range, 1, 1, rangeText);
  Str255 out;
  Service<host::GetDisplayLabelProc>(host::GetDisplayLabelSlot)(&info, out);
  EXPECT_EQ(Text(out), ("Range: " + Text(rangeText)).substr(0, 25));
}

}  // namespace
