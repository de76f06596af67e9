// lumet show: what the host learns of each channel of a new instance, after the
// settings of a document or a raw block were delivered to it, in words, with
// the numbers as delivered (--verbose), or as JSON (--json).
#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

#include "host/cli/document_options.h"
#include "host/core/range_names.h"
#include "host/core/range_table.h"
#include "host/formatting/number_text.h"
#include "host/timebase/rate_table.h"
#include "lumet/wire_codes.h"
#include "toolbox/mac_roman.h"
#include "toolbox/pascal_text.h"

namespace lumet::cli {
namespace {

// Asks a loaded extension about each channel and prints the answers. Run opens a session, which
// yields the host and the instance, reads the channel count and the rate, then has AskChannel make
// three selector calls per channel and gather the results in one ChannelAnswers. That record goes
// either to PrintChannel or to ChannelJson, so both forms rest on the same answers. The three
// variables here are filled from the command line through Setup before Run reads them; with
// --json, --verbose has no effect.
DocumentOptions options;
bool verbose = false;
bool asJson = false;

// The value the marker must hold for the variant part of a display record to be read as an
// ExplicitDisplay. AskChannel zeroes the record before the call, so one the extension leaves
// untouched has marker 0 and does not match.
constexpr int16_t ExplicitDisplayMarker = 256;

// Text for the terminal goes through TerminalText. Utf8 below only converts, because its results
// go into JSON, whose writer does its own escaping.
std::string Quoted(const uint8_t* text) { return "\"" + TerminalText(FromPascal(text)) + "\""; }
std::string Utf8(const uint8_t* text) { return MacRomanToUtf8(FromPascal(text)); }

// A number as %g writes it, and a not-a-number as "nan" whatever its sign bit.
std::string Number(double value) {
  if (std::isnan(value)) return "nan";
  char text[32];
  // %g keeps six significant digits: 44100 prints as 44100, but 1234567 as 1.23457e+06. Even the
  // longest such result fits well inside 32 bytes.
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// A value computed from the display record, to the 12 digits its typed decimals can have.
double Rounded(double value) {
  char text[40];
  // Printing and reading back drops the noise of binary arithmetic: 0.1 + 0.2 is held as
  // 0.30000000000000004, prints as 0.3 and comes back as the double nearest 0.3.
  std::snprintf(text, sizeof text, "%.12g", value);
  return std::strtod(text, nullptr);
}

// What the host learns of one channel through selectors 15, 12 and 13.
struct ChannelAnswers {
  bool on = false;
  RangeInfo range{};
  ChannelDisplayInfo display{};
  bool described = false;  // the display record holds the explicit description
};

// The results of the three calls are not looked at; the answers are what the extension writes into
// the blocks. Each block starts at zero, so a call that writes nothing leaves the channel off, or
// without an explicit description.
ChannelAnswers AskChannel(Host& host, Handle instance, int16_t channel) {
  ChannelAnswers answers;
  ChannelStateBlock state{instance, channel, 0, 0};
  host.Call(int16_t(Selector::GetChannelState), &state);
  answers.on = state.enabled != 0;
  ChannelRangeBlock range{};
  range.instance = instance;
  range.channel = channel;
  host.Call(int16_t(Selector::GetChannelRange), &range);
  answers.range = range.range;
  std::memset(&answers.display, 0, sizeof answers.display);
  // This block holds a pointer, so the extension writes straight into answers.display, whereas the
  // range record is copied out of its block after the call.
  ChannelDisplayBlock display{instance, channel, &answers.display};
  host.Call(int16_t(Selector::GetChannelDisplay), &display);
  answers.described = answers.display.variant.explicitDisplay.marker == ExplicitDisplayMarker;
  return answers;
}

// The channel's top and bottom in its units: the explicit description's, else the range's own.
std::pair<double, double> TopAndBottom(const ChannelAnswers& answers) {
  // Without a description the channel is symmetric about zero: a full scale of 500 gives 500 and
  // -500.
  if (!answers.described) return {answers.range.fullScale, -answers.range.fullScale};
  const ChannelDisplayInfo& info = answers.display;
  // The product is the whole height from bottom to top, of which half lies on each side of the
  // centre. With centre 2 and a half of 3, the channel runs from 5 down to -1.
  const double half = info.spanFactor * (NominalTop - NominalBottom) * answers.range.displayFactor / 2;
  return {Rounded(info.centre + half), Rounded(info.centre - half)};
}

void PrintInternals(const ChannelAnswers& answers) {
  const RangeInfo& range = answers.range;
  std::printf("  range: full scale %s, display factor %s, limits %s to %s\n", Number(range.fullScale).c_str(),
              Number(range.displayFactor).c_str(), Number(range.upperLimit).c_str(), Number(range.lowerLimit).c_str());
  // The variant part means something only when the marker matched, so an undescribed channel stops
  // after its range line.
  if (!answers.described) return;
  const ChannelDisplayInfo& info = answers.display;
  const ExplicitDisplay& described = info.variant.explicitDisplay;
  std::printf("  display: centre %s, span factor %s, units %s, decimals %d\n", Number(info.centre).c_str(),
              Number(info.spanFactor).c_str(), Quoted(info.units).c_str(), info.decimals);
  std::printf("  texts: top %s = %s, bottom %s = %s\n", Quoted(described.topRangeText).c_str(),
              Quoted(described.topText).c_str(), Quoted(described.bottomRangeText).c_str(),
              Quoted(described.bottomText).c_str());
}

// A top or bottom in as few digits as tell the float it came from: fixed from
// 1e-4 to 1e6, else a mantissa and a power of ten ("-1.2e9", "1e-7").
std::string ReadableNumber(double value) {
  if (!std::isfinite(value) || value == 0) return Number(value);
  char text[40];
  int digits = 1;
  for (; digits < 9; ++digits) {
    std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
    if (float(std::strtod(text, nullptr)) == float(value)) break;
  }
  const int exponent = int(std::floor(std::log10(std::fabs(std::strtod(text, nullptr)))));
  if (exponent >= -4 && exponent < 6) {
    std::snprintf(text, sizeof text, "%.*f", std::max(0, digits - 1 - exponent), value);
    return text;
  }
  std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
  std::string mantissa(text, std::strchr(text, 'e'));
  return mantissa + "e" + std::to_string(exponent);
}

// Whether the display record's texts show its top and bottom: not cut, and
// with decimals fine enough for the range (within a thousandth of it, or of
// the float the value is kept in).
bool TextsShowTheRange(const ChannelAnswers& answers, char decimalSeparator) {
  const ExplicitDisplay& described = answers.display.variant.explicitDisplay;
  const auto [top, bottom] = TopAndBottom(answers);
  auto shows = [&](const uint8_t* text, double value) {
    const double tolerance = std::max(std::fabs(top - bottom) * 1e-3, std::fabs(value) * 0x1p-23);
    return std::fabs(NumberTextValue(text + 1, text[0], decimalSeparator) - value) <= tolerance;
  };
  return answers.display.decimals >= 0 && shows(described.topText, top) && shows(described.bottomText, bottom);
}

// "channel 2: on, range 500 mV: top 5.0000 µA, bottom -5.0000 µA, 4 decimals",
// or the top and bottom as numbers where the texts cannot show them
// ("top 1.2e9 Pa, bottom -1.2e9 Pa").
void PrintChannel(int16_t channel, const ChannelAnswers& answers, char decimalSeparator) {
  if (!answers.on) {
    std::printf("channel %d: off\n", channel);
  } else if (answers.described) {
    const ChannelDisplayInfo& info = answers.display;
    const ExplicitDisplay& described = info.variant.explicitDisplay;
    const std::string units = TerminalText(FromPascal(info.units));
    const std::string space = units.empty() ? "" : " ";
    const std::string range = RangeName(RangeIndexOf(answers.range));
    if (TextsShowTheRange(answers, decimalSeparator)) {
      std::printf("channel %d: on, range %s: top %s%s%s, bottom %s%s%s, %d decimal%s\n", channel, range.c_str(),
                  TerminalText(FromPascal(described.topText)).c_str(), space.c_str(), units.c_str(),
                  TerminalText(FromPascal(described.bottomText)).c_str(), space.c_str(), units.c_str(), info.decimals,
                  info.decimals == 1 ? "" : "s");
    } else {
      const auto [top, bottom] = TopAndBottom(answers);
      std::printf("channel %d: on, range %s: top %s%s%s, bottom %s%s%s\n", channel, range.c_str(),
                  ReadableNumber(top).c_str(), space.c_str(), units.c_str(), ReadableNumber(bottom).c_str(),
                  space.c_str(), units.c_str());
    }
  } else {
    const std::string unit = MacRomanToUtf8(RangeUnit(answers.range));
    std::printf("channel %d: on, range %s: top %s %s, bottom %s %s\n", channel,
                RangeName(RangeIndexOf(answers.range)).c_str(), Number(answers.range.fullScale).c_str(), unit.c_str(),
                Number(-answers.range.fullScale).c_str(), unit.c_str());
  }
  if (verbose) PrintInternals(answers);
}

nlohmann::json ChannelJson(int16_t channel, const ChannelAnswers& answers) {
  nlohmann::json entry = {{"channel", channel}, {"on", answers.on}};
  // A channel that is off has just these two keys, so a reader of the JSON must check "on" before
  // it looks for the others.
  if (!answers.on) return entry;
  const auto [top, bottom] = TopAndBottom(answers);
  entry["range"] = RangeName(RangeIndexOf(answers.range));
  entry["rangeIndex"] = RangeIndexOf(answers.range);
  entry["units"] = answers.described ? Utf8(answers.display.units) : MacRomanToUtf8(RangeUnit(answers.range));
  entry["top"] = top;
  entry["bottom"] = bottom;
  // These three keys exist only for a described channel, as there is nothing to fill them from
  // otherwise.
  if (answers.described) {
    entry["decimals"] = answers.display.decimals;
    entry["topText"] = Utf8(answers.display.variant.explicitDisplay.topText);
    entry["bottomText"] = Utf8(answers.display.variant.explicitDisplay.bottomText);
  }
  return entry;
}

void Setup(CLI::App& command) {
  AddDocumentOptions(command, options);
  command.add_flag("--verbose", verbose, "Also the numbers as the host receives them: range records, display records");
  command.add_flag("--json", asJson, "One JSON object instead of text (described in lumet(1), JSON OUTPUT)");
}

int Run(const CommandContext& context) {
  std::unique_ptr<Session> session = OpenCommandSession(context, options);
  Host& host = session->host();
  Handle instance = session->instance();
  // The channels the host offers, as every loop over channels counts them.
  const int count = OfferedChannelCount(host.Settings().channelCount);
  InstanceBlock rate{instance};
  const int32_t rateIndex = host.Call(int16_t(Selector::GetRateIndex), &rate);
  const double samplesPerSecond = RateForIndex(int16_t(rateIndex)).samplesPerSecond;
  if (asJson) {
    nlohmann::json channels = nlohmann::json::array();
    for (int16_t channel = 1; channel <= count; ++channel) {
      channels.push_back(ChannelJson(channel, AskChannel(host, instance, channel)));
    }
    const nlohmann::json answer = {{"channelCount", count},
                                   {"samplesPerSecond", samplesPerSecond},
                                   {"rateIndex", rateIndex},
                                   {"channels", channels}};
    std::printf("%s\n", answer.dump(2, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    return 0;
  }
  std::printf("channels: %d\n", count);
  std::printf("rate: %s samples per second\n", Number(samplesPerSecond).c_str());
  if (verbose) std::printf("rate index: %" PRId32 "\n", rateIndex);
  for (int16_t channel = 1; channel <= count; ++channel) {
    PrintChannel(channel, AskChannel(host, instance, channel), host.Settings().decimalSeparator);
  }
  return 0;
}

CommandRegistration showCommand{"show",
                                "Print what the host learns of each channel: on or off, its range by name, its top "
                                "and bottom in its units, and the rate",
                                Setup, Run};

}  // namespace
}  // namespace lumet::cli
