// Writing numbers as the host shows them: fixed decimals with a decimal
// separator, and a value of a range in the range's own unit.
#pragma once

#include <string>

#include "lumet/host_records.h"

namespace lumet {

// value with decimals places, halves away from zero (held to 0..15; a negative count rounds to a
// multiple of 10^-decimals and shows no decimals), the decimal separator given.
// Infinite and undefined values give "inf", "-inf" and "nan".
std::string FixedText(double value, int decimals, char decimalSeparator);

// The text a dialog's number item shows: FixedText, unless fixed decimals cannot
// show the value: from 1e15 on, where they would print digits a double does not
// hold, and for a value other than 0 that they would show as 0. Those are in
// exponent form ("1.2500e+20", "-3.0000e-30"), keeping the digits that fixed
// decimals would have kept for a large value and `decimals` digits after the
// point for a small one (held to 0..15).
std::string ItemNumberText(double value, int decimals, char decimalSeparator);

// The text for a converter position in a range's terms: position / NominalTop of
// the range's full scale, at most 4 significant digits, then a space and the
// range's unit ("1 V", "500 mV", "-100 µV" with µ as Mac OS Roman 0xB5).
std::string RangeValueText(double converterValue, const RangeInfo& range, char decimalSeparator);

}  // namespace lumet
