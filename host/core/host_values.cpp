// The table of GetHostValue answers and the service itself.
#include "host/core/host_values.h"

#include <cstdio>
#include <cstdlib>
#include <map>

#include "host/core/host.h"
#include "host/core/service_registry.h"
#include "lumet/wire_codes.h"

namespace lumet {
namespace {

// The map is built on first call because registrations run from static objects, whose order across
// source files is unspecified; a namespace-scope map might not exist yet.
std::map<int16_t, HostValueProc>& Answers() {
  static std::map<int16_t, HostValueProc> answers;
  return answers;
}

int32_t ChannelCount(Host& host) { return host.Settings().channelCount; }
// Characters are answered as their byte, without sign extension.
int32_t DecimalSeparator(Host& host) { return uint8_t(host.Settings().decimalSeparator); }
// A separator byte of 0xCA is answered as 202; a signed char converted directly would give -54.
int32_t ListSeparator(Host& host) { return uint8_t(host.Settings().listSeparator); }

int32_t HostGetHostValue(int16_t code) { return HostValue(Host::Current(), code); }

}  // namespace

void RegisterHostValue(int16_t code, HostValueProc answer) {
  auto [where, added] = Answers().emplace(code, answer);
  // emplace leaves an existing entry alone, so repeating the same pair is harmless and only a
  // different procedure for a taken code aborts.
  if (!added && where->second != answer) {
    std::fprintf(stderr, "lumet: host value %d registered twice\n", code);
    std::abort();
  }
}

int32_t HostValue(Host& host, int16_t code) {
  auto found = Answers().find(code);
  // A 0 may also come from a registered procedure, so callers cannot tell the two apart.
  return found == Answers().end() ? 0 : found->second(host);
}

LUMET_HOST_VALUE(ChannelsOfferedValue, ChannelCount);
LUMET_HOST_VALUE(DecimalSeparatorValue, DecimalSeparator);
LUMET_HOST_VALUE(ListSeparatorValue, ListSeparator);
LUMET_SERVICE(GetHostValue, HostGetHostValue);

}  // namespace lumet
