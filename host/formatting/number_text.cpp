// Parsing and normalising number texts typed into dialogs.
#include "host/formatting/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "toolbox/mac_roman.h"

namespace lumet {
namespace {

bool IsSpace(unsigned char c) { return c == ' ' || c == '\t' || c == NoBreakSpace; }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Reads the text with its spaces left out.
class Reader {
 public:
  // A negative length reads as an empty text. Skip runs here and after each step, so index_ rests
  // on a character that is not a space, or at the end.
  Reader(const unsigned char* text, int length) : text_(text), length_(length < 0 ? 0 : length) { Skip(); }
  bool AtEnd() const { return index_ >= length_; }
  // The 0 given at the end is neither digit, sign nor exponent mark, so the parsing loops stop
  // there without a test of their own.
  unsigned char Peek() const { return AtEnd() ? 0 : text_[index_]; }
  void Next() {
    ++index_;
    Skip();
  }
  int Position() const { return index_; }
  // Takes only a value from Position, which already lies past any spaces, so no Skip is needed.
  void Rewind(int position) { index_ = position; }

 private:
  void Skip() {
    while (index_ < length_ && IsSpace(text_[index_])) ++index_;
  }
  const unsigned char* text_;
  int length_;
  int index_ = 0;
};

std::string StripLeadingZeros(const std::string& digits) {
  const auto first = digits.find_first_not_of('0');
  return first == std::string::npos ? std::string() : digits.substr(first);
}

std::string StripTrailingZeros(const std::string& digits) {
  const auto last = digits.find_last_not_of('0');
  return last == std::string::npos ? std::string() : digits.substr(0, last + 1);
}

}  // namespace

// Reads sign, integer digits, point, fraction and exponent in that order and stops at the first
// character that does not fit. As the reader leaves spaces out, "1 000" gives the integer "1000".
NumberText ParseNumberText(const unsigned char* text, int length, char decimalSeparator) {
  NumberText number;
  if (text == nullptr) return number;
  Reader in(text, length);
  if (in.Peek() == '-' || in.Peek() == '+') {
    number.negative = in.Peek() == '-';
    in.Next();
  }
  while (IsDigit(in.Peek())) {
    number.integer += char(in.Peek());
    in.Next();
  }
  const unsigned char separator = static_cast<unsigned char>(decimalSeparator);
  // Only one point is taken. With ',' as separator, "1.234,5" has the fraction "234" and ends at
  // the comma.
  if (in.Peek() == separator || in.Peek() == '.') {
    in.Next();
    while (IsDigit(in.Peek())) {
      number.fraction += char(in.Peek());
      in.Next();
    }
  }
  number.found = !number.integer.empty() || !number.fraction.empty();
  // A fresh record drops a sign already read, so a lone "-" does not come back as negative.
  if (!number.found) return NumberText{};

  // An exponent counts only when digits follow it; "2e" is the number 2.
  if (in.Peek() == 'e' || in.Peek() == 'E') {
    const int mark = in.Position();
    in.Next();
    bool negativeExponent = false;
    if (in.Peek() == '-' || in.Peek() == '+') {
      negativeExponent = in.Peek() == '-';
      in.Next();
    }
    if (!IsDigit(in.Peek())) {
      in.Rewind(mark);
    } else {
      long exponent = 0;
      while (IsDigit(in.Peek())) {
        // Growth stops once the exponent has six digits, so it is at most 999999 and fits an int.
        // Further digits are still consumed.
        if (exponent < 100000) exponent = exponent * 10 + (in.Peek() - '0');
        in.Next();
      }
      number.exponent = int(negativeExponent ? -exponent : exponent);
    }
  }
  return number;
}

double NumberTextValue(const unsigned char* text, int length, char decimalSeparator) {
  const NumberText number = ParseNumberText(text, length, decimalSeparator);
  if (!number.found) return 0.0;
  // from_chars expects '.' whatever the host's separator is. The added zeros keep digits on both
  // sides of the point: ".5" becomes "0.50e0" and "5" becomes "5.0e0".
  std::string plain =
      (number.integer.empty() ? "0" : number.integer) + "." + number.fraction + "0e" + std::to_string(number.exponent);
  double value = 0.0;
  const auto result = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  // from_chars leaves value untouched when the result is out of range, so it has to be set here.
  if (result.ec == std::errc::result_out_of_range) {
    // Too small underflows to zero, too large overflows to an infinity; the
    // decimal order of magnitude tells which.
    const std::string integer = StripLeadingZeros(number.integer);
    // "12e400" has order 2 + 400 = 402 and becomes an infinity; "1e-400" has order 1 - 400 = -399
    // and becomes 0.
    const long order = integer.empty() ? number.exponent : long(integer.size()) + number.exponent;
    const bool huge = order > 0;
    value = huge ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return number.negative ? -value : value;
}

// Works on the typed digits and never goes through a double, so no precision is lost. With ',' as
// separator, "-007,50 V" gives "-7,5".
std::string NormalNumberText(const unsigned char* text, int length, char decimalSeparator) {
  const NumberText number = ParseNumberText(text, length, decimalSeparator);
  if (!number.found) return {};
  std::string integer = StripLeadingZeros(number.integer);
  std::string fraction = StripTrailingZeros(number.fraction);
  // A zero loses its sign and exponent as well: "-0.00e5" gives "0".
  const bool zero = integer.empty() && fraction.empty();
  if (integer.empty()) integer = "0";

  std::string out;
  if (number.negative && !zero) out += '-';
  out += integer;
  std::string exponent;
  if (number.exponent != 0 && !zero) exponent = "e" + std::to_string(number.exponent);
  if (!fraction.empty()) {
    // Only an overlong fraction can pass 255 characters; its last digits go.
    const std::size_t room = 255 - out.size() - 1 - exponent.size();
    // The cut can expose new trailing zeros, so they are stripped again.
    if (fraction.size() > room) fraction = StripTrailingZeros(fraction.substr(0, room));
    if (!fraction.empty()) out += decimalSeparator + fraction;
  }
  out += exponent;
  return out.size() > 255 ? out.substr(0, 255) : out;
}

}  // namespace lumet
