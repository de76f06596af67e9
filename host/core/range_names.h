// The host's input ranges by the names a person gives them ("2 V", "500 mV",
// "100 µV"), for the command line and for what it prints.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lumet {

// The name of a range index (clamped as FillRangeInfo clamps it), in UTF-8:
// its full scale and unit, "10 V" to "100 µV".
std::string RangeName(int16_t rangeIndex);

// The range a name means: a positive number, optionally a space, and a unit V,
// mV or µV (µ as the micro sign or the Greek mu, or u), the letter v in either
// case ("2 V", "2V", "0.5 V" for 500 mV, "100 uV"). The size in volts must be one of
// the table's; anything else is nullopt.
std::optional<int16_t> RangeIndexForName(const std::string& name);

// Every range's name, largest first, separated by ", ".
std::string RangeNameList();

}  // namespace lumet
