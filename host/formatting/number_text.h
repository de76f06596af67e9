// Reading numbers typed by the user: the host's TextToValue and its normal
// form of a number text, both following the host's decimal separator.
#pragma once

#include <string>

namespace lumet {

// The number found at the start of a text, as its parts. Spaces (blank, tab and
// the no-break space) are ignored anywhere in the text. The decimal point
// is the host's separator; '.' is accepted as well when the host's separator is
// another character, since it cannot be mistaken there for a list separator.
// Text after the number (units, say) is ignored.
struct NumberText {
  bool found = false;  // at least one digit before the exponent
  bool negative = false;
  std::string integer;   // digits before the decimal point, as typed
  std::string fraction;  // digits after it
  int exponent = 0;      // the value of an e/E exponent, 0 when none
};

NumberText ParseNumberText(const unsigned char* text, int length, char decimalSeparator);

// The value of the number in the text; 0 when the text holds no number. A number
// too large for a double reads as an infinity with its sign.
double NumberTextValue(const unsigned char* text, int length, char decimalSeparator);

// The normal form: "-" for a negative value, the integer digits without leading
// zeros ("0" when none), then the host's separator and the fraction digits
// without trailing zeros (left out when none), then "e" and the exponent when
// it is not 0. Empty when the text holds no number. At most 255 characters.
std::string NormalNumberText(const unsigned char* text, int length, char decimalSeparator);

}  // namespace lumet
