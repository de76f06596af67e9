// What the host learns of a recorded channel's scale (selectors 12 and 13),
// and the conversion of delivered converter values back to the channel's units.
#include "host/sinks/channel_scale.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/core/range_table.h"
#include "lumet/selectors.h"
#include "lumet/wire_codes.h"
#include "toolbox/mac_roman.h"

namespace lumet {

namespace {
constexpr double NominalSpan = NominalTop - NominalBottom;
constexpr uint8_t Unwritten = 0xA5;  // fills the display record to see whether it was written

std::string TrimmedUnits(const uint8_t* text, size_t capacity) {
  const size_t length = std::min<size_t>(text[0], capacity - 1);
  std::string units = MacRomanToUtf8(std::string(reinterpret_cast<const char*>(text + 1), length));
  // The no-break space the extension uses for "no units" (and plain spaces) carry no name.
  auto blank = [](const std::string& s, size_t i) {
    return s[i] == ' ' || (i + 1 < s.size() && uint8_t(s[i]) == 0xC2 && uint8_t(s[i + 1]) == 0xA0);
  };
  size_t start = 0;
  while (start < units.size() && blank(units, start)) start += units[start] == ' ' ? 1 : 2;
  units.erase(0, start);
  while (!units.empty()) {
    if (units.back() == ' ') {
      units.pop_back();
    } else if (units.size() >= 2 && blank(units, units.size() - 2)) {
      units.resize(units.size() - 2);
    } else {
      break;
    }
  }
  return units;
}
}  // namespace

ChannelScale ScaleOfRecords(int16_t channel, const RangeInfo& range, const ChannelDisplayInfo& display) {
  ChannelScale scale;
  scale.channel = channel;
  if (display.explicitRange == 1) {
    // Explicit top and bottom: centre + value × span factor × D.
    scale.explicitRange = true;
    scale.centre = display.centre;
    scale.unitsPerConverter = display.spanFactor * range.displayFactor;
    scale.units = TrimmedUnits(display.units, sizeof(display.units));
  } else {
    // Range-derived: top and bottom are the full scale F times ±NominalTop, and
    // the value went out as v × 1.953125 / (F × NominalTop − F × NominalBottom).
    const double span = range.fullScale * NominalTop - range.fullScale * NominalBottom;
    scale.centre = 0.0;
    scale.unitsPerConverter = span / NominalSpan;
    scale.units = MacRomanToUtf8(RangeUnit(range));
  }
  return scale;
}

ChannelScale QueryChannelScale(Host& host, Handle instance, int16_t channel) {
  ChannelRangeBlock rangeBlock{};
  rangeBlock.instance = instance;
  rangeBlock.channel = channel;
  host.Call(int16_t(Selector::GetChannelRange), &rangeBlock);

  ChannelDisplayInfo display;
  std::memset(&display, Unwritten, sizeof(display));
  ChannelDisplayBlock displayBlock{};
  displayBlock.instance = instance;
  displayBlock.channel = channel;
  displayBlock.display = &display;
  host.Call(int16_t(Selector::GetChannelDisplay), &displayBlock);
  return ScaleOfRecords(channel, rangeBlock.range, display);
}

}  // namespace lumet
