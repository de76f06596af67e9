// lumet show: what the host learns of each channel of a new instance, after the
// settings of a document or a raw block were delivered to it.
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "host/cli/document_options.h"
#include "lumet/wire_codes.h"
#include "toolbox/pascal_text.h"

namespace lumet::cli {
namespace {

DocumentOptions options;

constexpr int16_t ExplicitDisplayMarker = 256;

std::string Quoted(const uint8_t* text) { return "\"" + TerminalText(FromPascal(text)) + "\""; }

// A number as %g writes it, and a not-a-number as "nan" whatever its sign bit.
std::string Number(double value) {
  if (std::isnan(value)) return "nan";
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

void ShowChannel(Host& host, Handle instance, int16_t channel) {
  ChannelStateBlock state{instance, channel, 0, 0};
  host.Call(int16_t(Selector::GetChannelState), &state);
  std::printf("channel %d: %s\n", channel, state.enabled ? "on" : "off");

  ChannelRangeBlock range{};
  range.instance = instance;
  range.channel = channel;
  host.Call(int16_t(Selector::GetChannelRange), &range);
  std::printf("  range: full scale %s, display factor %s, limits %s to %s\n", Number(range.range.fullScale).c_str(),
              Number(range.range.displayFactor).c_str(), Number(range.range.upperLimit).c_str(),
              Number(range.range.lowerLimit).c_str());

  ChannelDisplayInfo info;
  std::memset(&info, 0, sizeof info);
  ChannelDisplayBlock display{instance, channel, &info};
  host.Call(int16_t(Selector::GetChannelDisplay), &display);
  const ExplicitDisplay& described = info.variant.explicitDisplay;
  if (described.marker != ExplicitDisplayMarker) return;
  std::printf("  display: centre %s, span factor %s, units %s, decimals %d\n", Number(info.centre).c_str(),
              Number(info.spanFactor).c_str(), Quoted(info.units).c_str(), info.decimals);
  std::printf("  texts: top %s = %s, bottom %s = %s\n", Quoted(described.topRangeText).c_str(),
              Quoted(described.topText).c_str(), Quoted(described.bottomRangeText).c_str(),
              Quoted(described.bottomText).c_str());
}

void Setup(CLI::App& command) { AddDocumentOptions(command, options); }

int Run(const CommandContext& context) {
  std::unique_ptr<Session> session = OpenCommandSession(context, options);
  Host& host = session->host();
  Handle instance = session->instance();
  // The channels the host offers, as every loop over channels counts them.
  const int count = OfferedChannelCount(host.Settings().channelCount);
  InstanceBlock rate{instance};
  std::printf("channels: %d\n", count);
  std::printf("rate index: %" PRId32 "\n", host.Call(int16_t(Selector::GetRateIndex), &rate));
  for (int16_t channel = 1; channel <= count; ++channel) ShowChannel(host, instance, channel);
  return 0;
}

CommandRegistration showCommand{"show", "Print what the host learns of each channel: state, range, display, rate",
                                Setup, Run};

}  // namespace
}  // namespace lumet::cli
