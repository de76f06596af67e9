// Record lengths, header numbers, units and annotation pieces for EDF+ and BDF+.
#include "host/formats/edf_layout.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace lumet {

namespace {

// Room one annotation signal takes in every data record (the writer's own size,
// 114 bytes in the library in use, rounded up).
constexpr int64_t AnnotationSignalBytes = 120;
// What the library in use writes of one annotation signal in every data record.
constexpr int64_t WrittenAnnotationSignalBytes = 114;

constexpr EdfFormat Edf{"EDF+", -32768, 32767, 2, 10 * 1000 * 1000};
constexpr EdfFormat Bdf{"BDF+", -8388608, 8388607, 3, 15 * 1000 * 1000};

int64_t CeilDivide(int64_t a, int64_t b) { return (a + b - 1) / b; }

// Reads the code point at `at` into c and answers its length in bytes.
size_t DecodeUtf8(const std::string& text, size_t at, uint32_t& c) {
  const uint8_t first = uint8_t(text[at]);
  int length = first < 0x80 ? 1 : first < 0xE0 ? 2 : first < 0xF0 ? 3 : 4;
  if (at + size_t(length) > text.size()) length = 1;
  c = length == 1 ? first : uint32_t(first & (0x7F >> length));
  for (int i = 1; i < length; ++i) c = (c << 6) | (uint8_t(text[at + size_t(i)]) & 0x3F);
  return size_t(length);
}

// Pieces of at most room bytes, never cutting a UTF-8 character.
std::vector<std::string> Split(const std::string& text, size_t room) {
  std::vector<std::string> parts;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = std::min(text.size(), at + room);
    while (end < text.size() && end > at && (uint8_t(text[end]) & 0xC0) == 0x80) --end;
    if (end == at) end = at + 1;  // room below one character: never loop
    parts.push_back(text.substr(at, end - at));
    at = end;
  }
  return parts;
}

struct PrefixedUnits {
  std::string units;
  double factor;  // values in these units per value in the original ones
};

struct DecimalPrefix {
  const char* text;
  int exponent;
};
constexpr DecimalPrefix Prefixes[] = {{"p", -12}, {"n", -9}, {"\u00B5", -6}, {"\u03BC", -6}, {"u", -6},
                                      {"m", -3},  {"k", 3},  {"M", 6},       {"G", 9},       {"T", 12}};
// Units that take a decimal prefix.
constexpr const char* PrefixableUnits[] = {"V", "A", "W", "Pa", "Hz", "Ohm", "\u2126", "\u03A9", "S", "F",  "H",
                                           "C", "J", "N", "T",  "Wb", "g",   "m",      "s",      "L", "Bq", "lx"};

bool Prefixable(const std::string& base) {
  return std::any_of(std::begin(PrefixableUnits), std::end(PrefixableUnits),
                     [&](const char* name) { return base == name; });
}

// units as a prefix's exponent and prefixable units ("mV": -3 and "V"); false
// for units that take no prefix.
bool SplitPrefix(const std::string& units, int& exponent, std::string& base) {
  if (Prefixable(units)) {
    exponent = 0;
    base = units;
    return true;
  }
  for (const DecimalPrefix& prefix : Prefixes) {
    const std::string text = prefix.text;
    if (units.compare(0, text.size(), text) == 0 && Prefixable(units.substr(text.size()))) {
      exponent = prefix.exponent;
      base = units.substr(text.size());
      return true;
    }
  }
  return false;
}

// The units with every other prefix, the nearest first (of two as near, the smaller).
std::vector<PrefixedUnits> OtherPrefixes(const std::string& units) {
  int exponent = 0;
  std::string base;
  if (!SplitPrefix(units, exponent, base)) return {};
  std::vector<std::pair<int, const char*>> candidates = {{0, ""}};
  for (const DecimalPrefix& prefix : Prefixes)
    if (prefix.text[0] != 'u' && std::string(prefix.text) != "\u03BC")
      candidates.emplace_back(prefix.exponent, prefix.text);
  std::stable_sort(candidates.begin(), candidates.end(), [&](const auto& a, const auto& b) {
    return std::abs(a.first - exponent) < std::abs(b.first - exponent);
  });
  std::vector<PrefixedUnits> forms;
  for (const auto& [to, text] : candidates) {
    if (to == exponent) continue;
    forms.push_back({text + base, std::pow(10.0, exponent - to)});
  }
  return forms;
}

}  // namespace

const EdfFormat& FormatOf(EdfKind kind) { return kind == EdfKind::Edf ? Edf : Bdf; }

int64_t EdfFileBytes(const EdfRecordLayout& layout, int channels, EdfKind kind, int64_t records) {
  const int64_t header = 256 * (1 + int64_t(channels) + layout.annotationSignals);
  const int64_t record = int64_t(channels) * layout.samplesPerRecord * FormatOf(kind).bytesPerSample +
                         layout.annotationSignals * WrittenAnnotationSignalBytes;
  return header + records * record;
}

EdfRecordLayout ChooseEdfRecordLayout(int64_t samplesPerSecond, int channels, EdfKind kind, int64_t plannedRows,
                                      int64_t annotationBudget) {
  const EdfFormat& format = FormatOf(kind);
  // Record lengths from 10 s down, each a tenth of the one before while the rate allows.
  std::vector<int64_t> lengths;
  for (int64_t length = samplesPerSecond * 10;; length /= 10) {
    lengths.push_back(length);
    if (length % 10 != 0) break;
  }
  auto bytes = [&](size_t i) {
    return int64_t(channels) * lengths[i] * format.bytesPerSample + MaxAnnotationSignals * AnnotationSignalBytes;
  };
  // A run without a planned end is laid out for the longest a run can last (its
  // records within the header's count), its annotations spread as over the
  // default ten seconds; a shorter run gets padding records when it needs them.
  const int64_t longest = plannedRows > 0 ? plannedRows : int64_t(INT32_MAX);
  const int64_t spread = plannedRows > 0 ? plannedRows : samplesPerSecond * UnplannedSpreadSeconds;
  auto records = [&](size_t i, int64_t rows) { return std::max<int64_t>(1, CeilDivide(rows, lengths[i])); };

  size_t i = std::min<size_t>(2, lengths.size() - 1);  // 0.1 s
  while (bytes(i) > format.recordLimit && i + 1 < lengths.size()) ++i;
  while (records(i, longest) > MaxDataRecords && i > 0 && bytes(i - 1) <= format.recordLimit) --i;
  while (records(i, spread) * MaxAnnotationSignals < annotationBudget && i + 1 < lengths.size() &&
         records(i + 1, longest) <= MaxDataRecords)
    ++i;

  EdfRecordLayout layout;
  layout.samplesPerRecord = int32_t(lengths[i]);
  layout.microseconds = lengths[i] * 1000000 / samplesPerSecond;
  layout.records = plannedRows > 0 ? records(i, plannedRows) : 0;
  layout.annotationSignals = int(std::clamp<int64_t>(
      CeilDivide(std::max<int64_t>(annotationBudget, 1), records(i, spread)), 1, MaxAnnotationSignals));
  return layout;
}

std::optional<std::string> EdfNumberText(double value, bool towardsPlus) {
  if (!std::isfinite(value) || std::fabs(value) > 99999999.0) return std::nullopt;
  for (int decimals = 7; decimals >= 0; --decimals) {
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    // A value that is already a short decimal stays as it is despite its binary form.
    const double slack = 1e-9 * std::max(1.0, std::fabs(scaled));
    const double rounded = towardsPlus ? std::ceil(scaled - slack) : std::floor(scaled + slack);
    const int64_t digits = int64_t(std::fabs(rounded));
    const int64_t power = int64_t(scale);
    std::string text = (rounded < 0 ? "-" : "") + std::to_string(digits / power);
    if (decimals > 0) {
      std::string fraction = std::to_string(power + digits % power).substr(1);
      while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
      if (!fraction.empty()) text += "." + fraction;
    }
    if (text == "-0") text = "0";
    if (text.size() <= 8) return text;
  }
  return std::nullopt;
}

std::optional<EdfRange> EdfPhysicalRange(double atMinusOne, double atPlusOne, double tolerance) {
  if (!std::isfinite(atMinusOne) || !std::isfinite(atPlusOne) || atMinusOne == atPlusOne) return std::nullopt;
  // Outwards: the larger end rounds up, the smaller down, so no value in range is clipped.
  const bool rising = atPlusOne > atMinusOne;
  const auto low = EdfNumberText(atMinusOne, !rising);
  const auto high = EdfNumberText(atPlusOne, rising);
  if (!low || !high) return std::nullopt;
  EdfRange range{std::strtod(low->c_str(), nullptr), std::strtod(high->c_str(), nullptr), *low, *high};
  // Ends finer than 8 characters show may round to one number (±1e-30 to 0 and
  // 0): no range, which the header could not hold.
  if (range.minimum == range.maximum) return std::nullopt;
  const double slack = tolerance * std::fabs(atPlusOne - atMinusOne);
  if (std::fabs(range.minimum - atMinusOne) > slack || std::fabs(range.maximum - atPlusOne) > slack)
    return std::nullopt;
  return range;
}

std::optional<EdfChannelRange> FitEdfChannelRange(double atMinusOne, double atPlusOne, const std::string& units) {
  if (auto range = EdfPhysicalRange(atMinusOne, atPlusOne)) return EdfChannelRange{*range, units, 1.0, 0.0};
  std::vector<PrefixedUnits> forms{{units, 1.0}};
  for (const PrefixedUnits& form : OtherPrefixes(units)) {
    if (auto range = EdfPhysicalRange(atMinusOne * form.factor, atPlusOne * form.factor))
      return EdfChannelRange{*range, form.units, form.factor, 0.0};
    forms.push_back(form);
  }
  // No form fits as it is: the one that rounds outwards at the least cost.
  std::optional<EdfChannelRange> best;
  const double span = std::fabs(atPlusOne - atMinusOne);
  for (const PrefixedUnits& form : forms) {
    const auto range = EdfPhysicalRange(atMinusOne * form.factor, atPlusOne * form.factor, HUGE_VAL);
    if (!range) continue;
    const double growth = std::fabs(range->maximum - range->minimum) / (span * form.factor) - 1.0;
    if (!best || growth < best->stepGrowth) best = EdfChannelRange{*range, form.units, form.factor, growth};
  }
  return best;
}

EdfUnits EdfUnitsText(const std::string& utf8) {
  EdfUnits units;
  std::string ascii;
  for (size_t at = 0; at < utf8.size();) {
    uint32_t c = 0;
    at += DecodeUtf8(utf8, at, c);
    if (c >= 0x20 && c < 0x7F) {
      ascii += char(c);
    } else if (c == 0xA0) {
      ascii += ' ';
    } else if (c == 0xB5 || c == 0x3BC) {
      ascii += 'u';
    } else if (c == 0xB0) {
      ascii += "deg";
    } else if (c == 0x2126 || c == 0x3A9) {
      ascii += "Ohm";
    } else {
      ascii += '?';
      units.complete = false;
    }
  }
  const size_t first = ascii.find_first_not_of(' ');
  ascii = first == std::string::npos ? "" : ascii.substr(first, ascii.find_last_not_of(' ') - first + 1);
  if (ascii.size() > 8) {
    ascii.resize(8);
    units.complete = false;
  }
  units.header = ascii;
  return units;
}

std::vector<std::string> AnnotationPieces(const std::string& label, const std::string& text) {
  if (label.size() + 2 + text.size() <= MaxAnnotationBytes) return {label + ": " + text};
  // The fewest pieces whose numbering leaves them room enough.
  for (size_t count = 2;; ++count) {
    const size_t numbering = label.size() + 2 * std::to_string(count).size() + 4;  // " i/n: "
    const size_t room = numbering < MaxAnnotationBytes ? MaxAnnotationBytes - numbering : 1;
    const std::vector<std::string> parts = Split(text, room);
    if (parts.size() > count) continue;
    std::vector<std::string> pieces;
    for (size_t i = 0; i < parts.size(); ++i)
      pieces.push_back(label + " " + std::to_string(i + 1) + "/" + std::to_string(parts.size()) + ": " + parts[i]);
    return pieces;
  }
}

}  // namespace lumet
