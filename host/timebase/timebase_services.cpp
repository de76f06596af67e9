// The host's timebase and channel services: the sample interval of the current
// rate, the rates for the settings dialog, and the texts attached to channels.
#include <cstring>
#include <type_traits>

#include "host/core/host.h"
#include "host/core/service_registry.h"
#include "host/timebase/rate_table.h"
#include "host/timebase/timebase.h"
#include "toolbox/pascal_text.h"

struct OpaqueTimebase {
  int32_t unused;
};

namespace lumet {
namespace {

OpaqueTimebase gTimebaseObject{};

constexpr int32_t ChannelReferenceBase = 0x4C430000;  // 'LC' in the high half

int16_t CurrentRateIndex() { return RateForIndex(Host::Current().Settings().rateIndex).index; }

void FillInterval(int16_t rateIndex, IntervalRecord* out) {
  std::memset(out, 0, sizeof(*out));
  out->interval = SampleIntervalForIndex(rateIndex);
}

// Services.

TimebaseRef HostGetTimebase(int16_t) { return &gTimebaseObject; }  // one object stands for every host's timebase

// which -1 describes the current rate; any other value the rate of that index.
void HostTimebaseInfo(TimebaseRef, int16_t which, IntervalRecord* out) {
  FillInterval(which == -1 ? CurrentRateIndex() : which, out);
}

int16_t HostTimebaseCurrent(TimebaseRef) { return CurrentRateIndex(); }

// The position of a rate index in the host's list of rates, counted from 0.
int16_t HostTimebaseIndex(TimebaseRef, int16_t value) { return int16_t(RateForIndex(value).index - FirstRateIndex); }

int16_t HostTimebaseQuery(TimebaseRef, int16_t) { return TimebaseOf(Host::Current()).queryAnswer; }

void HostGetRateInfo(int16_t rateIndex, int32_t, IntervalRecord* out) { FillInterval(rateIndex, out); }

int32_t HostGetChannelRef(int16_t channel) { return ChannelReference(channel); }

// where: {int16 x, int16 k}; textRecord: {int16 kind, Str255 text}.
void HostAttachChannelText(const void* where, int32_t, int32_t channelRef, const void* textRecord, uint8_t) {
  ChannelComment comment;
  const auto* position = static_cast<const uint8_t*>(where);
  std::memcpy(&comment.timebaseIndex, position, 2);
  std::memcpy(&comment.traceFactor, position + 2, 2);
  const auto* text = static_cast<const uint8_t*>(textRecord) + 2;
  comment.text = FromPascal(text);
  TimebaseOf(Host::Current()).comments[ChannelForReference(channelRef)] = std::move(comment);
}

void HostRefreshChannels(uint8_t) { ++TimebaseOf(Host::Current()).refreshCount; }

}  // namespace

TimebaseState& TimebaseOf(Host& host) { return host.ModuleState<TimebaseState>(); }

int32_t ChannelReference(int16_t channel) { return ChannelReferenceBase + channel; }
int16_t ChannelForReference(int32_t reference) { return int16_t(reference - ChannelReferenceBase); }

LUMET_SERVICE(GetTimebase, HostGetTimebase);
LUMET_SERVICE(TimebaseInfo, HostTimebaseInfo);
LUMET_SERVICE(TimebaseCurrent, HostTimebaseCurrent);
LUMET_SERVICE(TimebaseIndex, HostTimebaseIndex);
LUMET_SERVICE(TimebaseQuery, HostTimebaseQuery);
LUMET_SERVICE(GetRateInfo, HostGetRateInfo);
LUMET_SERVICE(GetChannelRef, HostGetChannelRef);
LUMET_SERVICE(AttachChannelText, HostAttachChannelText);
LUMET_SERVICE(RefreshChannels, HostRefreshChannels);

}  // namespace lumet
