// Names the host gives channels: the graph title of a channel and the title
// of a channel's range panel.
#include <cmath>

#include "host/core/host.h"
#include "host/core/service_registry.h"
#include "lumet/wire_codes.h"
#include "toolbox/mac_roman.h"
#include "toolbox/pascal_text.h"

namespace lumet {
namespace {

constexpr size_t DisplayLabelLength = 25;

bool IsBlank(unsigned char c) { return c == ' ' || c == NoBreakSpace || c == '\t'; }

void HostGetChannelTitle(int16_t channel, StringPtr out) { ToPascal("Channel " + std::to_string(channel), out); }

// A derived range is named as the range popup names it: the host's text for
// the top of the range. An explicit range is named by its units.
void HostGetDisplayLabel(const ChannelDisplayInfo* info, StringPtr out) {
  if (out == nullptr) return;
  if (info == nullptr) {
    ToPascal("", out);
    return;
  }
  std::string label;
  if (!info->explicitRange) {
    Str255 rangeText;
    auto format = reinterpret_cast<services::FormatRangeTextProc>(
        Host::Current().ServiceTable()->slots[services::FormatRangeTextSlot]);
    format(NominalTop, &info->variant.range, 1, 1, rangeText);
    label = "Range: " + FromPascal(rangeText);
  } else {
    // The record's length byte is not trusted beyond the field's 25 characters.
    const size_t length = info->units[0] < sizeof info->units ? info->units[0] : sizeof info->units - 1;
    std::string units(reinterpret_cast<const char*>(info->units) + 1, length);
    while (!units.empty() && IsBlank(units.back())) units.pop_back();
    while (!units.empty() && IsBlank(units.front())) units.erase(0, 1);
    label = units.empty() ? "Explicit range" : "Range in " + units;
  }
  if (label.size() > DisplayLabelLength) label.resize(DisplayLabelLength);
  ToPascal(label, out);
}

}  // namespace

LUMET_SERVICE(GetChannelTitle, HostGetChannelTitle);
LUMET_SERVICE(GetDisplayLabel, HostGetDisplayLabel);

}  // namespace lumet
