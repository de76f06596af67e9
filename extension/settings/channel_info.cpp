// Answers to the host's questions about a channel (selectors 12 to 15) and the
// display record the preview graph shares.
#include "extension/settings/channel_info.h"

#include "extension/support/host_link.h"
#include "extension/support/strings.h"

namespace {

constexpr double UnboundedLimit = 1e18;

bool ValidChannel(int16_t channel) { return channel >= 1 && channel <= MaxChannels; }

// Writes text into a range-text field, cut to its 10 characters.
void PutRangeText(uint8_t* field, ConstStr255Param text) { CopyStringBounded(field, text, RangeTextCapacity); }

}  // namespace

void FillDisplayInfo(const ChannelSettings* ch, ChannelDisplayInfo* out) {
  RangeInfo info{};
  host::GetRangeInfo(ch->rangeIndex, 1, &info);
  out->explicitRange = ch->explicitRange;
  out->centre = (ch->top + ch->bottom) / 2;
  out->spanFactor = (ch->top - ch->bottom) / ((NominalTop - NominalBottom) * info.displayFactor);
  CopyStringBounded(out->units, ch->units, UnitsCapacity);
  out->decimals = ch->decimals;
}

void FillDisplayInfoWithRange(const ChannelSettings* ch, ChannelDisplayInfo* out) {
  host::GetRangeInfo(ch->rangeIndex, 1, &out->variant.range);
  FillDisplayInfo(ch, out);
}

void GetChannelRange(int16_t channel, RangeInfo* out, InstanceHandle h) {
  if (!ValidChannel(channel) || !(*h)->channels[channel - 1].enabled) {
    host::DefaultChannelRange(out);
    return;
  }
  host::GetRangeInfo((*h)->channels[channel - 1].rangeIndex, 1, out);
  // A range that reaches the converter's limit is reported as unbounded.
  if (out->upperLimit == ConverterMax) {
    out->upperLimit = UnboundedLimit;
    out->lowerLimit = -UnboundedLimit;
  }
}

void GetChannelDisplay(int16_t channel, ChannelDisplayInfo* out, InstanceHandle h) {
  if (!ValidChannel(channel)) return;
  // A copy: the host's formatting services may allocate, and the record may move.
  const ChannelSettings ch = (*h)->channels[channel - 1];
  if (!ch.enabled || !ch.explicitRange) return;
  FillDisplayInfo(&ch, out);
  ExplicitDisplay& display = out->variant.explicitDisplay;
  display.marker = ExplicitDisplayMarker;
  CopyStringBounded(display.units, ch.units, UnitsCapacity);
  RangeInfo info{};
  host::GetRangeInfo(ch.rangeIndex, 1, &info);
  Str255 text;
  host::FormatRangeText(NominalTop, &info, 1, 1, text);
  PutRangeText(display.topRangeText, text);
  host::ValueToText(ch.top, ch.decimals, 1, text);
  PutRangeText(display.topText, text);
  host::FormatRangeText(NominalBottom, &info, 1, 1, text);
  PutRangeText(display.bottomRangeText, text);
  host::ValueToText(ch.bottom, ch.decimals, 1, text);
  PutRangeText(display.bottomText, text);
}

int16_t GetRateIndex(InstanceHandle h) { return (*h)->rateIndex; }

void GetChannelState(int16_t channel, uint8_t* enabled, uint8_t* disabled, InstanceHandle h) {
  bool on = ValidChannel(channel) && (*h)->channels[channel - 1].enabled;
  *enabled = on;
  *disabled = !on;
}
