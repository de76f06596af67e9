// The host's number texts and the services ValueToText, FormatRangeText and
// DefaultChannelRange.
#include "host/settings/number_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "host/core/host.h"
#include "host/core/range_table.h"
#include "host/core/service_registry.h"
#include "lumet/wire_codes.h"

namespace lumet {
namespace {

// Takes its own copy, so the caller's text stays as it was; the texts passed here hold at most one
// point.
std::string WithSeparator(std::string text, char decimalSeparator) {
  for (char& c : text) {
    if (c == '.') c = decimalSeparator;
  }
  return text;
}

std::string NonFiniteText(double value) {
  if (std::isnan(value)) return "nan";
  return value < 0 ? "-inf" : "inf";
}

// Writes a Pascal string: a length byte, then the characters, with no terminator. out needs room
// for 256 bytes at most. Longer text is cut, as with 1e300, whose 301 digits become 255.
void PutText(const std::string& text, StringPtr out) {
  size_t length = text.size() > 255 ? 255 : text.size();
  out[0] = static_cast<uint8_t>(length);
  std::memcpy(out + 1, text.data(), length);
}

char HostDecimalSeparator() { return Host::Current().Settings().decimalSeparator; }

// Flag 1 asks for plain text; this host has no other style, so every flag gives it.
void HostValueToText(double value, int16_t decimals, uint8_t, StringPtr out) {
  PutText(FixedText(value, decimals, HostDecimalSeparator()), out);
}

void HostFormatRangeText(double value, const RangeInfo* range, uint8_t, uint8_t, StringPtr out) {
  if (range == nullptr) {
    out[0] = 0;
    return;
  }
  PutText(RangeValueText(value, *range, HostDecimalSeparator()), out);
}

void HostDefaultChannelRange(RangeInfo* out) {
  if (out != nullptr) FillDefaultChannelRange(*out);
}

}  // namespace

std::string FixedText(double value, int decimals, char decimalSeparator) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  if (decimals > 15) decimals = 15;
  // Negative decimals round to tens, hundreds and so on: 1250 with -2 gives step 100, 12.5 rounds
  // to 13, and the text is 1300.
  if (decimals < 0) {
    double step = std::pow(10.0, -decimals);
    value = std::round(value / step) * step;
    decimals = 0;
  } else {
    // Halves away from zero, where the scaled value still holds whole numbers exactly.
    double scale = std::pow(10.0, decimals);
    // 0.125 with 2 decimals becomes 12.5, then 13, then 0.13, where printf alone would give 0.12.
    // Larger values go to printf unrounded.
    if (std::fabs(value * scale) < 9007199254740992.0) value = std::round(value * scale) / scale;
  }
  // The largest double has 309 digits; with sign, point and 15 decimals that is 326 characters, so
  // 400 hold any result.
  char text[400];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  // "-0" and "-0.00" read as zero.
  std::string result = text;
  // Without a digit from 1 to 9 the text is a zero: -0.004 with 2 decimals prints as -0.00 and
  // becomes 0.00.
  if (result.find_first_of("123456789") == std::string::npos && result[0] == '-') result.erase(0, 1);
  return WithSeparator(result, decimalSeparator);
}

std::string RangeValueText(double converterValue, const RangeInfo& range, char decimalSeparator) {
  // A converter value equal to NominalTop maps to the range's fullScale, and half of it to half.
  double value = converterValue / NominalTop * range.fullScale;
  std::string number;
  if (!std::isfinite(value)) {
    number = NonFiniteText(value);
  } else {
    char text[64];
    // Four significant digits without trailing zeros; from 10000 up the exponent form appears, so
    // 123456 gives 1.235e+05.
    std::snprintf(text, sizeof text, "%.4g", value);
    number = WithSeparator(text, decimalSeparator);
  }
  std::string unit = RangeUnit(range);
  return unit.empty() ? number : number + " " + unit;
}

void FillDefaultChannelRange(RangeInfo& out) { FillRangeInfo(DefaultChannelRangeIndex, out); }

LUMET_SERVICE(ValueToText, HostValueToText);
LUMET_SERVICE(FormatRangeText, HostFormatRangeText);
LUMET_SERVICE(DefaultChannelRange, HostDefaultChannelRange);

}  // namespace lumet
