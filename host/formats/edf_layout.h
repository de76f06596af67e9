// The choices an EDF+ or BDF+ recording is written with: the data record's
// length, the number of annotation signals, each channel's physical range and
// units as the header's 8-character fields hold them, and annotation texts in
// pieces the format stores (40 bytes each).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumet {

enum class EdfKind { Edf, Bdf };  // 16-bit or 24-bit samples, both with annotations (the "+" formats)

struct EdfFormat {
  const char* name;  // "EDF+" or "BDF+"
  int32_t digitalMinimum;
  int32_t digitalMaximum;
  int bytesPerSample;
  int64_t recordLimit;  // bytes in one data record, annotation signals included
};
const EdfFormat& FormatOf(EdfKind kind);

// The longest annotation text stored, in bytes of UTF-8.
constexpr size_t MaxAnnotationBytes = 40;
// Annotation signals a file may have; each holds one annotation per data record.
constexpr int MaxAnnotationSignals = 64;
// The header's field for the number of data records has 8 digits.
constexpr int64_t MaxDataRecords = 99999999;
constexpr int64_t UnplannedSpreadSeconds = 10;

struct EdfRecordLayout {
  int32_t samplesPerRecord = 0;  // per signal; the record lasts samplesPerRecord ÷ rate seconds
  int64_t microseconds = 0;      // the record's duration
  int64_t records = 0;           // data records the planned rows fill (the last one padded); 0 without a plan
  int annotationSignals = 1;
};

// The bytes a file of records data records has as the library writes it: a
// header of 256 bytes and 256 per signal (annotation signals included), then
// the records, each with every channel's samples and every annotation signal.
int64_t EdfFileBytes(const EdfRecordLayout& layout, int channels, EdfKind kind, int64_t records);

// A record length of rate ÷ 10^j samples (0.1 s where it fits) such that one
// record stays within the format's limit, the planned rows need no more than
// MaxDataRecords records, and, for short runs, enough records exist for
// annotationBudget annotations (shorter records first, then more annotation
// signals). Rates are whole numbers that 10^j divides for the lengths tried.
// Without planned rows (0: a run until stopped) the records allow the longest
// run the extension counts, and the annotations are spread as over
// UnplannedSpreadSeconds.
EdfRecordLayout ChooseEdfRecordLayout(int64_t samplesPerSecond, int channels, EdfKind kind, int64_t plannedRows,
                                      int64_t annotationBudget);

// A channel's physical range as the header holds it: the values at converter
// −1 and +1 widened outwards to numbers of at most 8 characters.
struct EdfRange {
  double minimum = 0.0;  // the physical value at the digital minimum
  double maximum = 0.0;  // at the digital maximum
  std::string minimumText;
  std::string maximumText;
};
// Nothing when either end has no 8-character form within tolerance × the
// range's span of it (too large, or too fine for 8 characters), or the range is empty.
std::optional<EdfRange> EdfPhysicalRange(double atMinusOne, double atPlusOne, double tolerance = 1e-3);

// A channel's range as a header can hold it, in units with a decimal prefix
// where that makes the ends fit.
struct EdfChannelRange {
  EdfRange range;           // in units
  std::string units;        // UTF-8: the channel's, or the same with another prefix (mV for V)
  double factor = 1.0;      // values in units per value in the channel's units
  double stepGrowth = 0.0;  // how much coarser a step is than the range asks (0.05: 5 %)
};
// The ends as they are when they fit 8 characters at 0.1 % of the span; else
// with the prefix of the units (V, A, Pa, Hz, ...; µ, m, k, M, ...) that makes
// them fit; else rounded outwards to 8 characters, with or without a prefix,
// whichever costs the least resolution. Nothing when no form holds them (their
// digits are too many and the units take no prefix).
std::optional<EdfChannelRange> FitEdfChannelRange(double atMinusOne, double atPlusOne, const std::string& units);

// A number as at most 8 characters of plain decimal, rounded down (towardsPlus
// false) or up; nothing when no such text exists.
std::optional<std::string> EdfNumberText(double value, bool towardsPlus);

struct EdfUnits {
  std::string header;    // printable ASCII, at most 8 characters
  bool complete = true;  // false when the header's text was cut or lost a character
};
// A unit in the header's ASCII: µ becomes u, ° deg, Ω Ohm; other characters
// outside printable ASCII become '?'. Blank units (the no-break space) are empty.
EdfUnits EdfUnitsText(const std::string& utf8);

// text under a label, in annotation pieces of at most MaxAnnotationBytes: one
// "LABEL: TEXT" when it fits, else "LABEL i/n: PART" for i = 1..n; parts are
// cut between UTF-8 characters.
std::vector<std::string> AnnotationPieces(const std::string& label, const std::string& text);

}  // namespace lumet
