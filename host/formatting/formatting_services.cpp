// The host's number services for the extension: nice rounding (84), reading a
// typed number (87) and its normal form (93), in the host's decimal separator.
#include <cstring>

#include "host/core/service_registry.h"
#include "host/formatting/host_separator.h"
#include "host/formatting/nice_value.h"
#include "host/formatting/number_text.h"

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
  text[0] = static_cast<unsigned char>(normal.size());
  std::memcpy(text + 1, normal.data(), normal.size());
}

}  // namespace

LUMET_SERVICE(RoundToNiceValue, HostRoundToNiceValue);
LUMET_SERVICE(TextToValue, HostTextToValue);
LUMET_SERVICE(NormaliseNumberText, HostNormaliseNumberText);

}  // namespace lumet
