// The host's number services for the extension: nice rounding (84), reading a
// typed number (87) and its normal form (93), a value with fixed decimals (88)
// and a value of a range (336), in the host's decimal separator.
#include <cstring>

#include "host/core/service_registry.h"
#include "host/formatting/host_separator.h"
#include "host/formatting/nice_value.h"
#include "host/formatting/number_text.h"
#include "host/formatting/value_text.h"
#include "toolbox/pascal_text.h"

namespace lumet {
namespace {

char DecimalSeparator() { return HostDecimalSeparator(); }

double HostRoundToNiceValue(double value, int16_t flags) { return NiceValue(value, flags); }

double HostTextToValue(ConstStr255Param text) {
  if (text == nullptr) return 0.0;
  return NumberTextValue(text + 1, text[0], DecimalSeparator());
}

// The flag selects nothing here: the extension passes 1, and every form of the
// call gives the same normal form.
void HostNormaliseNumberText(StringPtr text, uint8_t) {
  if (text == nullptr) return;
  const std::string normal = NormalNumberText(text + 1, text[0], DecimalSeparator());
  ToPascal(normal, text);
}

// Flag 1 asks for plain text; this host has no other style, so every flag gives it.
void HostValueToText(double value, int16_t decimals, uint8_t, StringPtr out) {
  ToPascal(FixedText(value, decimals, DecimalSeparator()), out);
}

void HostFormatRangeText(double value, const RangeInfo* range, uint8_t, uint8_t, StringPtr out) {
  if (range == nullptr) {
    out[0] = 0;
    return;
  }
  ToPascal(RangeValueText(value, *range, DecimalSeparator()), out);
}

}  // namespace

LUMET_SERVICE(RoundToNiceValue, HostRoundToNiceValue);
LUMET_SERVICE(TextToValue, HostTextToValue);
LUMET_SERVICE(NormaliseNumberText, HostNormaliseNumberText);
LUMET_SERVICE(ValueToText, HostValueToText);
LUMET_SERVICE(FormatRangeText, HostFormatRangeText);

}  // namespace lumet
