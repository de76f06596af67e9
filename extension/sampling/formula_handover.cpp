// Hands each enabled channel's formula to the host when a sampling run ends,
// so the host can keep it with the recorded channel.
#include "extension/sampling/formula_handover.h"

#include <cstring>

#include "extension/sampling/timebase_link.h"
#include "extension/support/host_link.h"

namespace {

#pragma pack(push, 2)
struct TimebasePosition {
  int16_t index;
  int16_t factor;
};
struct ChannelTextRecord {
  int16_t kind;  // 0: plain text
  Str255 text;
};
#pragma pack(pop)
static_assert(sizeof(TimebasePosition) == 4);
static_assert(sizeof(ChannelTextRecord) == 258);

}  // namespace

int16_t FormulaTraceFactor(int16_t count) { return count < 40 ? int16_t(count / 20) : int16_t(20); }

void SendFormulasToHost(InstanceHandle h) {
  TimebaseRef timebase = SharedTimebase();
  TimebasePosition position{};
  position.index = host::TimebaseIndex(timebase, host::TimebaseCurrent(timebase));
  position.factor = FormulaTraceFactor(host::TimebaseQuery(timebase, position.index));

  const int last = ActiveChannelCount(**h);
  for (int n = 0; n < last; ++n) {
    // The record is read afresh after every host call: a service may move it.
    const ChannelSettings& channel = (*h)->channels[n];
    if (!channel.enabled) continue;
    ChannelTextRecord record{};
    record.kind = 0;
    std::memcpy(record.text, channel.formula, size_t(channel.formula[0]) + 1);
    const int32_t reference = host::GetChannelRef(int16_t(n + 1));
    host::AttachChannelText(&position, 0, reference, &record, 0);
  }
  host::RefreshChannels(1);
}
