// The settings dialog's channel list.
#include "extension/dialog/channel_list.h"

#include <cmath>

#include "extension/dialog/dialog_block.h"
#include "extension/dialog/dialog_items.h"
#include "extension/dialog/dialog_window.h"
#include "extension/dialog/plot_coordinates.h"
#include "extension/dialog/preview_graph.h"
#include "extension/dialog/theme_drawing.h"
#include "extension/settings/channel_output.h"
#include "extension/settings/instance.h"
#include "extension/support/host_link.h"
#include "extension/support/resources.h"
#include "extension/support/strings.h"
#include "lumet/wire_codes.h"
#include "toolbox/appearance.h"
#include "toolbox/quickdraw.h"
#include "toolbox/text.h"

namespace {

constexpr int16_t NumberRightEnd = 20;    // from the row's left edge
constexpr int16_t DisabledTextLeft = 30;  // from the row's left edge
constexpr int16_t DisabledString = 4;
constexpr int16_t ThumbnailInset = 3;
// Leaves 5 pixels between the number's right end, at 20, and the thumbnail.
constexpr int16_t ThumbnailLeft = 25;
constexpr int16_t FocusInset = 3;
constexpr int16_t GraphicsStateKind = 2;

// How many values a thumbnail draws and how far apart, in time and in pixels.
struct ThumbnailSteps {
  int32_t count;
  double timeStep;
  double xScale;
};

// With showSampled, the samples of the span at the block's rate, halved until
// at most three per pixel column; otherwise (and when the rate's interval gives
// no count) one value per pixel column.
ThumbnailSteps StepsFor(InstanceHandle h, int32_t width) {
  const SettingsHeader header = DialogBlockHeader(h);
  if (header.showSampled) {
    const double span = (*h)->previewPoints * (*h)->timePerPoint;
    const int32_t count = ThumbnailSampleCount(span, RateSampleInterval(header.rateIndex), width);
    // A count of 0 is accepted: the divisions then give infinity or NaN, but the drawing loop
    // makes no pass and uses neither step.
    if (count >= 0) return ThumbnailSteps{count, span / count, double(width) / count};
  }
  return ThumbnailSteps{width, SpanTimePerPoint((*h)->spanMenu, header.previewSpanItem, int16_t(width)), 1.0};
}

// The waveform of a prepared channel over its whole range, inside thumb.
void DrawThumbnail(int16_t n, const Rect& thumb, const ChannelSettings& channel, InstanceHandle h) {
  const int32_t width = thumb.right - thumb.left;
  if (width < 1 || thumb.bottom <= thumb.top) return;
  const ThumbnailSteps steps = StepsFor(h, width);
  // NominalBottom on the bottom edge, NominalTop on the top edge, rounded once.
  const double yScale = (thumb.top - thumb.bottom) / (NominalTop - NominalBottom);
  // The scale is negative because rows count downwards: in a thumb from 3 to 43, NominalBottom
  // falls on row 43 and NominalTop on row 3.
  const double yBase = thumb.bottom - NominalBottom * yScale;
  auto rowOf = [&](double v) { return PinnedPixel(v * yScale + yBase); };

  GraphicsStateSave savedState;
  host::SaveGraphicsState(GraphicsStateKind, 1, &savedState);
  // Locked for the whole loop, because the program is a relocatable block and is needed for each
  // value.
  host::LockHandle(channel.program);
  RGBColor savedFore;
  GetForeColor(&savedFore);
  ThemeSave background;
  SaveBackground(&background);
  EraseRect(&thumb);
  // Set after SaveBackground, because normalising the theme state resets the foreground colour.
  host::SetChannelForeColor(int16_t(ChannelColourBase + n));

  double v = ScaleChannelOutput(0.0, channel);
  // While lifted is true the pen has no valid point to draw from. If value 3 cannot be drawn,
  // value 4 only moves the pen and value 5 draws the next line, so the gap is not bridged.
  bool lifted = !IsDrawableValue(v);
  if (!lifted) MoveTo(thumb.left, rowOf(v));
  ClipRect(&thumb);
  for (int32_t i = 1; i <= steps.count; ++i) {
    v = ScaleChannelOutput(i * steps.timeStep, channel);
    if (!IsDrawableValue(v)) {
      lifted = true;
      continue;
    }
    // Computed from i rather than added up, so rounding does not accumulate: with 100 pixels and
    // 40 steps, step 1 lands 3 pixels in (2.5 rounded) and step 40 exactly 100.
    const int16_t x = PinnedPixel(thumb.left + std::round(i * steps.xScale));
    const int16_t y = rowOf(v);
    if (lifted) {
      MoveTo(x, y);
      lifted = false;
    } else {
      LineTo(x, y);
    }
  }
  RGBForeColor(&savedFore);
  RestoreBackground(&background);
  host::RestoreGraphicsState(&savedState);
  host::UnlockHandle(channel.program);
}

}  // namespace

int32_t ThumbnailSampleCount(double span, double interval, int32_t width) {
  const double ratio = span / interval;
  // Negated so that NaN fails as well; an interval of 0 gives infinity or NaN and so -1. The upper
  // limit keeps llround within int64_t.
  if (!(ratio >= 0.0 && ratio < 4e18)) return -1;
  int64_t count = std::llround(ratio);
  while (count > 3 * int64_t(width)) count /= 2;
  // After the halving the count is at most 3 * width: a ratio of 1000 at width 100 goes to 500,
  // then 250, which draws every fourth sample.
  return int32_t(count);
}

Rect RowRect(DialogRef dialog, int16_t n) {
  Rect row{0, 0, 0, 0};
  const int16_t count = OfferedChannelCount(host::GetHostValue(ChannelsOfferedValue));
  // With no channels offered this returns for every n, so the division by count below never meets
  // 0.
  if (n < 1 || n > count) return row;
  Rect list;
  host::GetDialogItemRect(dialog, dialog_items::ChannelList, &list);
  // Whole pixels only: 200 pixels for 16 channels give rows of 12, row 3 spans offsets 24 to 36,
  // and 8 pixels remain.
  const int32_t height = (list.bottom - list.top) / count;
  SetRect(&row, list.left, int16_t(list.top + (n - 1) * height), list.right, int16_t(list.top + n * height));
  return row;
}

Rect ThumbnailRect(const Rect& row) {
  Rect thumb;
  SetRect(&thumb, int16_t(row.left + ThumbnailLeft), int16_t(row.top + ThumbnailInset),
          int16_t(row.right - ThumbnailInset), int16_t(row.bottom - ThumbnailInset));
  return thumb;
}

void DrawChannelList(DialogRef dialog, int16_t item) {
  InstanceHandle h = DialogInstance(dialog);
  if (ConsumeRedrawSkip(h)) return;
  ThemeDrawingState theme;
  BeginThemedDraw(dialog, &theme);
  Rect list;
  host::GetDialogItemRect(dialog, item, &list);
  EraseRect(&list);
  const int count = ActiveChannelCount(**h);
  for (int16_t n = 1; n <= count; ++n) DrawChannelRow(dialog, n, RowRect(dialog, n), h);
  if (DialogIsActive(dialog)) DrawRowFocus(dialog, (*h)->selectedChannel, 0);
  EndThemedDraw(&theme);
}

void RedrawChannelRow(DialogRef dialog, int16_t n, InstanceHandle h) {
  const Rect row = RowRect(dialog, n);
  if (EmptyRect(&row)) return;
  EraseRect(&row);
  DrawChannelRow(dialog, n, row, h);
}

void RedrawSelectedRow(DialogRef dialog, InstanceHandle h) {
  const int16_t n = (*h)->selectedChannel;
  // The row is erased between the two focus calls, so the last one meets a row without a ring and
  // the XOR fallback draws its frame instead of toggling it off.
  DrawRowFocus(dialog, n, 1);
  RedrawChannelRow(dialog, n, h);
  DrawRowFocus(dialog, n, 0);
}

void DrawChannelRow(DialogRef, int16_t n, const Rect& row, InstanceHandle h) {
  const int16_t middle = int16_t((row.top + row.bottom) / 2 - 1);
  host::DrawTextAt(NumberText(n), int16_t(row.left + NumberRightEnd), middle, -1);
  // Both ways out put systemFont back, since the port keeps its font for whatever is drawn next.
  TextFont(applFont);
  const uint8_t* record = DialogChannelRecord(h, n);
  if (record == nullptr || record[0] == 0) {
    host::DrawTextAt(ListString((*h)->stringList, DisabledString), int16_t(row.left + DisabledTextLeft), middle, 0);
    TextFont(systemFont);
    return;
  }
  // The row's own copy of the channel, with a program of its own.
  ChannelSettings channel{};
  channel.channelNumber = n;
  channel.program = nullptr;
  RecordToChannel(record, &channel);
  PrepareChannel(&channel, true, false, false, h);
  if (channel.program != nullptr) DrawThumbnail(n, ThumbnailRect(row), channel, h);
  // The program belongs to this call alone; without the release each redraw of an enabled row
  // would leave one behind.
  ReleaseHandle(channel.program);
  TextFont(systemFont);
}

void DrawRowFocus(DialogRef dialog, int16_t n, uint8_t hide) {
  Rect ring = RowRect(dialog, n);
  if (EmptyRect(&ring)) return;
  InsetRect(&ring, FocusInset, FocusInset);
  if (DrawThemeFocusRect(&ring, hide == 0) == noErr) return;
  PenSize(2, 2);
  PenMode(srcXor);
  FrameRect(&ring);
  // Ends the XOR mode, which would otherwise affect later drawing in this port.
  PenNormal();
}
