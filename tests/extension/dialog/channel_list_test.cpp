// The channel list: row geometry at several channel counts, numbers, the
// disabled text, thumbnails on the channel's whole range, and the focus ring.
#include "extension/dialog/channel_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "extension/dialog/dialog_items.h"
#include "extension/support/host_link.h"
#include "tests/extension/dialog/dialog_fixture.h"
#include "toolbox/appearance.h"
#include "toolbox/dialogs.h"
#include "toolbox/quickdraw.h"
#include "toolbox/windows.h"

namespace {

class ChannelList : public DialogFixture {
 protected:
  Rect List() {
    Rect list;
    host::GetDialogItemRect(dialog, dialog_items::ChannelList, &list);
    return list;
  }
  void DrawList() {
    Data().redrawSkips = 0;
    DrawChannelList(dialog, dialog_items::ChannelList);
  }
  // Channel n on with a constant formula over the explicit range -1..1.
  void Constant(int n, const char* value) {
    StoredChannel stored;
    stored.formula = value;
    SetRecord(n, stored);
  }
  // Pixels in the rectangle that differ from the given one.
  int Differing(const Rect& area, uint32_t pixel) {
    int all = (area.bottom - area.top) * (area.right - area.left);
    return all - CountPixels(area, pixel);
  }
  // The pixel of channel n's colour.
  static uint32_t ChannelPixel(int n) { return ColourPixel(int16_t(ChannelColourBase + n)); }
  static Rect Rows(const Rect& r, int top, int bottom) { return Rect{int16_t(top), r.left, int16_t(bottom), r.right}; }
};

TEST_F(ChannelList, RowsShareTheListsHeightAndLeaveTheRestBlank) {
  struct Case {
    int16_t channels;
    int16_t rowHeight;
  } cases[] = {{32, 13}, {16, 27}, {12, 36}, {1, 440}};
  for (const Case& c : cases) {
    OpenDialog(c.channels);
    const Rect list = List();
    ASSERT_EQ(list.bottom - list.top, 440);
    for (int16_t n : {int16_t(1), int16_t((c.channels + 1) / 2), c.channels}) {
      const Rect row = RowRect(dialog, n);
      EXPECT_EQ(row.top, list.top + (n - 1) * c.rowHeight) << c.channels << " channels, row " << n;
      EXPECT_EQ(row.bottom, list.top + n * c.rowHeight);
      EXPECT_EQ(row.left, list.left);
      EXPECT_EQ(row.right, list.right);
    }
    const Rect beyond = RowRect(dialog, int16_t(c.channels + 1));
    EXPECT_TRUE(EmptyRect(&beyond));
    const Rect none = RowRect(dialog, 0);
    EXPECT_TRUE(EmptyRect(&none));

    for (int n = 1; n <= c.channels; ++n) Constant(n, "0.5");
    DrawList();
    const int usedBottom = list.top + c.channels * c.rowHeight;
    const uint32_t background = Pixel(list.right - 1, usedBottom);
    EXPECT_EQ(Differing(Rows(list, usedBottom, list.bottom), background), 0) << c.channels;
    // Every row has its thumbnail in its own colour.
    for (int16_t n = 1; n <= c.channels; ++n) {
      EXPECT_GT(CountPixels(ThumbnailRect(RowRect(dialog, n)), ChannelPixel(n)), 10) << n;
    }
    if (c.channels == 32) {
      ShowChannel(1);  // the whole dialog as it opens on these channels
      CompareWithGolden("list_32_channels");
    }
    if (c.channels == 12) Snapshot("list_12_channels");
  }
}

// The number's ink is centred on its row and stays inside it, at 16 and 32 channels.
TEST_F(ChannelList, NumbersAreCentredOnTheirRows) {
  for (int16_t channels : {int16_t(16), int16_t(32)}) {
    OpenDialog(channels);
    const Rect list = List();
    for (int16_t n : {int16_t(1), int16_t(18 % channels), channels}) {
      // Only row n drawn on the erased list, so no other number is in the way.
      EraseRect(&list);
      RedrawChannelRow(dialog, n, h);
      const Rect row = RowRect(dialog, n);
      const uint32_t background = Pixel(list.left, list.bottom - 1);
      int top = 9999, bottom = -1;
      for (int y = list.top; y < list.bottom; ++y) {
        for (int x = row.left; x <= row.left + 20; ++x) {
          if (Pixel(x, y) == background) continue;
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
      }
      ASSERT_LE(top, bottom) << channels << " channels, row " << n;
      EXPECT_GE(top, row.top) << channels << " channels, row " << n;
      EXPECT_LT(bottom, row.bottom) << channels << " channels, row " << n;
      EXPECT_NEAR((top + bottom) / 2.0, (row.top + row.bottom) / 2 - 1, 2.0) << channels << " channels, row " << n;
    }
  }
}

TEST_F(ChannelList, NoChannelsDrawsNoRows) {
  OpenDialog(0);
  const Rect row = RowRect(dialog, 1);
  EXPECT_TRUE(EmptyRect(&row));
  const Rect list = List();
  DrawList();
  const uint32_t background = Pixel(list.left, list.top);
  EXPECT_EQ(Differing(list, background), 0);
  DrawRowFocus(dialog, 1, 0);
  RedrawChannelRow(dialog, 1, h);
  EXPECT_EQ(Differing(list, background), 0);
}

// The top value falls on the thumbnail's top edge and the bottom value on its
// bottom edge, which the clip leaves out, for thumbnails of odd and even height.
TEST_F(ChannelList, ThumbnailMapsTheChannelsRangeOntoItsEdges) {
  for (int16_t channels : {int16_t(32), int16_t(12), int16_t(16)}) {
    OpenDialog(channels);
    Constant(1, "1");
    Constant(2, "-1");
    Constant(3, "0");
    DrawList();
    const uint32_t colour1 = ChannelPixel(1), colour2 = ChannelPixel(2), colour3 = ChannelPixel(3);
    const Rect thumb1 = ThumbnailRect(RowRect(dialog, 1));
    const int width = thumb1.right - thumb1.left;
    EXPECT_EQ(CountPixels(Rows(thumb1, thumb1.top, thumb1.top + 1), colour1), width + 1 - 1) << channels;
    EXPECT_EQ(CountPixels(thumb1, colour1), width) << channels;
    const Rect thumb2 = ThumbnailRect(RowRect(dialog, 2));
    EXPECT_EQ(CountPixels(RowRect(dialog, 2), colour2), 0) << channels;
    EXPECT_EQ(CountPixels(thumb2, colour2), 0) << channels;
    const Rect thumb3 = ThumbnailRect(RowRect(dialog, 3));
    const int middle = int(std::round(thumb3.bottom - (thumb3.bottom - thumb3.top) / 2.0));
    EXPECT_EQ(CountPixels(Rows(thumb3, middle, middle + 1), colour3), width) << channels;
  }
}

TEST_F(ChannelList, DisabledChannelShowsItsNumberAndTheOffText) {
  OpenDialog(12);
  StoredChannel off;
  off.enabled = false;
  SetRecord(4, off);
  DrawList();
  const Rect row = RowRect(dialog, 4);
  const uint32_t background = Pixel(row.right - 1, row.top + 1);
  // The number's right end 20 pixels from the row's left edge.
  EXPECT_GT(Differing(Rect{row.top, row.left, row.bottom, int16_t(row.left + 21)}, background), 10);
  EXPECT_EQ(Differing(Rect{row.top, int16_t(row.left + 21), row.bottom, int16_t(row.left + 29)}, background), 0);
  // The text from 30 pixels on; no thumbnail.
  EXPECT_GT(Differing(Rect{row.top, int16_t(row.left + 30), row.bottom, int16_t(row.left + 60)}, background), 10);
  EXPECT_EQ(CountPixels(row, ChannelPixel(4)), 0);
}

TEST_F(ChannelList, AFormulaThatDoesNotCompileShowsTheNumberAlone) {
  OpenDialog(12);
  Constant(5, "sin(t");
  DrawList();
  const Rect row = RowRect(dialog, 5);
  EXPECT_EQ(CountPixels(row, ChannelPixel(5)), 0);
}

TEST_F(ChannelList, SampledThumbnailsAreThinnedByHalving) {
  // 10 s at 1 ms over 100 pixels: 10000 halves to 156, the first value not above 300.
  EXPECT_EQ(ThumbnailSampleCount(10.0, 0.001, 100), 156);
  EXPECT_EQ(ThumbnailSampleCount(1.0, 0.001, 100), 250);
  // An interval more than twice the span rounds to no step at all.
  EXPECT_EQ(ThumbnailSampleCount(1.0, 2.5, 100), 0);
  for (double interval : {0.0, -1.0, double(NAN)}) EXPECT_EQ(ThumbnailSampleCount(1.0, interval, 100), -1) << interval;
}

TEST_F(ChannelList, FocusRingIsDrawnAndRemoved) {
  for (bool themeFails : {false, true}) {
    OpenDialog(12);
    DrawList();
    toolbox::SetFocusRectFails(themeFails);
    const std::vector<uint32_t> before = Frame().pixels;
    DrawRowFocus(dialog, 3, 0);
    Rect ring = RowRect(dialog, 3);
    InsetRect(&ring, 3, 3);
    EXPECT_FALSE(Frame().pixels == before) << themeFails;
    EXPECT_NE(Pixel(ring.left + (themeFails ? 0 : -1), (ring.top + ring.bottom) / 2),
              before[size_t((ring.top + ring.bottom) / 2) * Frame().stride + ring.left + (themeFails ? 0 : -1)]);
    DrawRowFocus(dialog, 3, 1);
    EXPECT_TRUE(Frame().pixels == before) << themeFails;
    toolbox::SetFocusRectFails(false);
  }
}

TEST_F(ChannelList, ListOfAnInactiveDialogHasNoFocusRing) {
  OpenDialog(12);
  Data().selectedChannel = 2;
  Rect ring = RowRect(dialog, 2);
  InsetRect(&ring, 3, 3);
  const Rect leftEdge{ring.top, int16_t(ring.left - 2), ring.bottom, ring.left};
  const uint32_t background = Pixel(ring.left - 1, ring.top - 3);
  DrawList();
  EXPECT_GT(Differing(leftEdge, background), 0);
  HiliteWindow(GetDialogWindow(dialog), false);
  DrawList();
  EXPECT_EQ(Differing(leftEdge, background), 0);
}

// The skips set for the draws a popup's own update brings: each draw of the
// list consumes one and draws nothing; the first draw after them draws again.
// Redrawing one row does not look at them.
TEST_F(ChannelList, EachPendingSkipSwallowsOneDrawOfTheList) {
  OpenDialog(12);
  const Rect list = List();
  EraseRect(&list);
  const std::vector<uint32_t> erased = Frame().pixels;
  Data().redrawSkips = 2;
  for (int16_t left : {1, 0}) {
    DrawChannelList(dialog, dialog_items::ChannelList);
    EXPECT_EQ(Data().redrawSkips, left);
    EXPECT_TRUE(Frame().pixels == erased) << left << " skips left";
  }
  DrawChannelList(dialog, dialog_items::ChannelList);
  EXPECT_EQ(Data().redrawSkips, 0);
  EXPECT_GT(CountPixels(ThumbnailRect(RowRect(dialog, 1)), ChannelPixel(1)), 10);

  EraseRect(&list);
  Data().redrawSkips = 1;
  RedrawChannelRow(dialog, 1, h);
  EXPECT_EQ(Data().redrawSkips, 1);
  EXPECT_GT(CountPixels(ThumbnailRect(RowRect(dialog, 1)), ChannelPixel(1)), 10);
}

TEST_F(ChannelList, RedrawChannelRowShowsTheRecordsNewFormula) {
  OpenDialog(12);
  Constant(2, "1");
  DrawList();
  const Rect thumb = ThumbnailRect(RowRect(dialog, 2));
  EXPECT_EQ(CountPixels(Rows(thumb, thumb.top, thumb.top + 1), ChannelPixel(2)), thumb.right - thumb.left);
  Constant(2, "0");
  RedrawChannelRow(dialog, 2, h);
  EXPECT_EQ(CountPixels(Rows(thumb, thumb.top, thumb.top + 1), ChannelPixel(2)), 0);
  EXPECT_GT(CountPixels(thumb, ChannelPixel(2)), 0);
}

}  // namespace
