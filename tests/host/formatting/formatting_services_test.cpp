// The host's number services as the extension calls them: through the service
// table, with the host's decimal separator; and the host's number texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "extension/support/host_link.h"
#include "host/core/host.h"
#include "host/formatting/value_text.h"
#include "lumet/wire_codes.h"
#include "tests/support/host_fixture.h"
#include "tests/support/pascal_text.h"
#include "toolbox/mac_roman.h"

namespace {

// Calls the number services through the slots of a bare host's table, each cast to its own
// procedure type, and compares the results with tables of cases. Texts go in and out as Pascal
// strings, which the helpers convert. The services take the decimal separator from the host's
// settings, so tests that depend on it call UseSeparator first. The last tests use a loaded host
// instead and reach the services through the host functions.
class FormattingServices : public ::testing::Test {
 protected:
  void UseSeparator(char separator) {
    host.Settings().decimalSeparator = separator;
    // The list separator must differ from the decimal one, so a decimal comma moves it to a
    // semicolon.
    host.Settings().listSeparator = separator == ',' ? ';' : ',';
  }
  double RoundToNiceValue(double value, int16_t flags) {
    return reinterpret_cast<host::RoundToNiceValueProc>(table->slots[host::RoundToNiceValueSlot])(value, flags);
  }
  double TextToValue(const std::string& text) {
    Str255 s;
    SetText(s, text);
    return reinterpret_cast<host::TextToValueProc>(table->slots[host::TextToValueSlot])(s);
  }
  std::string Normalise(const std::string& text) {
    Str255 s;
    SetText(s, text);
    // The service rewrites the string in place, so the result is read from the same buffer.
    reinterpret_cast<host::NormaliseNumberTextProc>(table->slots[host::NormaliseNumberTextSlot])(s, 1);
    return Text(s);
  }

  lumet::Host host;
  // Initialised from host, so it has to stay declared after it.
  HostServiceTable* table = host.ServiceTable();
};

struct NiceCase {
  double value;
  double nearest;  // flags 0
  double up;       // flags 2048
};

// Rounding up works on the magnitude: -1.2 becomes -2, away from zero. Numbers that are already 1,
// 2 or 5 times a power of ten stay as they are in both modes.
TEST_F(FormattingServices, RoundToNiceValueGivesOneTwoFiveNumbers) {
  const NiceCase cases[] = {
      {1.0, 1.0, 1.0},    {1.2, 1.0, 2.0},      {1.6, 2.0, 2.0},           {2.0, 2.0, 2.0},
      {2.9, 2.0, 5.0},    {3.1, 5.0, 5.0},      {5.0, 5.0, 5.0},           {6.9, 5.0, 10.0},
      {7.5, 10.0, 10.0},  {9.99, 10.0, 10.0},   {10.0, 10.0, 10.0},        {0.3, 0.5, 0.5},
      {0.2, 0.2, 0.2},    {0.13, 0.1, 0.2},     {0.00042, 0.0005, 0.0005}, {1234.0, 1000.0, 2000.0},
      {0.999, 1.0, 1.0},  {1e-5, 1e-5, 1e-5},   {3.0e7, 5.0e7, 5.0e7},     {-1.2, -1.0, -2.0},
      {-0.3, -0.5, -0.5}, {-7.5, -10.0, -10.0},
  };
  for (const NiceCase& c : cases) {
    EXPECT_DOUBLE_EQ(RoundToNiceValue(c.value, 0), c.nearest) << c.value;
    EXPECT_DOUBLE_EQ(RoundToNiceValue(c.value, 2048), c.up) << c.value;
  }
}

TEST_F(FormattingServices, RoundingUpHoldsTheValue) {
  // Auto-range builds a half-range from the rounded magnitude: it must hold the waveform.
  for (double v = 1e-6; v < 1e6; v *= 1.0137) {
    const double up = RoundToNiceValue(v, 2048);
    EXPECT_GE(up, v * (1 - 1e-12)) << v;
    // The widest gap in the 1, 2, 5 series is from 2 to 5, so rounding up can enlarge a value by
    // at most 2.5 times.
    EXPECT_LE(up, v * 2.5 + 1e-300) << v;
  }
}

TEST_F(FormattingServices, RoundToNiceValueKeepsZeroAndNonFiniteValues) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(RoundToNiceValue(0.0, 0), 0.0);
  EXPECT_EQ(RoundToNiceValue(0.0, 2048), 0.0);
  EXPECT_EQ(RoundToNiceValue(inf, 2048), inf);
  EXPECT_EQ(RoundToNiceValue(-inf, 0), -inf);
  // NaN compares unequal even to itself, so EXPECT_EQ could not be used here.
  EXPECT_TRUE(std::isnan(RoundToNiceValue(std::nan(""), 0)));
  // The axis step of the preview: an eighth of the span.
  EXPECT_DOUBLE_EQ(RoundToNiceValue(10.0 * 0.125, 0), 1.0);
  // An eighth of 2 is 0.25, which goes down to 0.2 and not up to 0.5.
  EXPECT_DOUBLE_EQ(RoundToNiceValue(2.0 * 0.125, 0), 0.2);
}

struct TextCase {
  std::string text;
  double value;
};

// Reads the longest number at the start and ignores the rest: "5 V" is 5, "2e" is 2 because its
// exponent has no digits, and "1,5" stops at the comma. Spaces are skipped even between digits,
// and a text without a leading number gives 0.
TEST_F(FormattingServices, TextToValueReadsThePointSeparator) {
  UseSeparator('.');
  const TextCase cases[] = {
      {"1.5", 1.5},
      {"-2.25", -2.25},
      {"+3", 3.0},
      {" 1 000 ", 1000.0},
      {".5", 0.5},
      {"5.", 5.0},
      {"1e3", 1000.0},
      {"2.5E-2", 0.025},
      {"2e", 2.0},
      {"5 V", 5.0},
      {"1,5", 1.0},
      {"007", 7.0},
      {std::string(1, char(NoBreakSpace)) + "4", 4.0},
      {"abc", 0.0},
      {"", 0.0},
      {"-", 0.0},
      {".", 0.0},
      {"e5", 0.0},
  };
  for (const TextCase& c : cases) EXPECT_DOUBLE_EQ(TextToValue(c.text), c.value) << c.text;
}

// A point is still accepted when the separator is a comma, so "1.5" reads 1.5. The reverse does
// not hold: with a point as separator, "1,5" reads 1.
TEST_F(FormattingServices, TextToValueReadsTheCommaSeparator) {
  UseSeparator(',');
  const TextCase cases[] = {
      {"1,5", 1.5}, {"-0,25", -0.25}, {"1.5", 1.5}, {",75", 0.75}, {"1e-1", 0.1}, {"x1", 0.0}, {"1;2", 1.0},
  };
  for (const TextCase& c : cases) EXPECT_DOUBLE_EQ(TextToValue(c.text), c.value) << c.text;
}

TEST_F(FormattingServices, TextToValueOfHugeNumbersIsInfinite) {
  EXPECT_EQ(TextToValue("1e999"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(TextToValue("-1e999"), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(TextToValue("1e-999"), 0.0);
  // Neither part overflows alone, but 200 digits and an exponent of 200 make about 1e400, beyond
  // the largest double of about 1.8e308.
  EXPECT_EQ(TextToValue(std::string(200, '9') + "e200"), std::numeric_limits<double>::infinity());
}

struct NormalCase {
  const char* text;
  const char* normal;
};

TEST_F(FormattingServices, NormaliseNumberTextGivesTheHostsForm) {
  UseSeparator('.');
  const NormalCase point[] = {
      {"1.50", "1.5"},  {" +007.0 ", "7"}, {".5", "0.5"}, {"-0", "0"},           {"-0.000", "0"},
      {"1e+03", "1e3"}, {"2.5e-0", "2.5"}, {"0e5", "0"},  {"-12.5 mV", "-12.5"}, {"abc", ""},
      {"", ""},         {"   ", ""},       {"1,5", "1"},
  };
  // Zero loses its sign and its exponent: "-0.000" and "0e5" both become "0". A text without a
  // number becomes empty, not "0".
  for (const NormalCase& c : point) EXPECT_EQ(Normalise(c.text), c.normal) << c.text;

  UseSeparator(',');
  const NormalCase comma[] = {{"1,50", "1,5"}, {"1.25", "1,25"}, {",5", "0,5"}, {"x", ""}};
  for (const NormalCase& c : comma) EXPECT_EQ(Normalise(c.text), c.normal) << c.text;
}

TEST_F(FormattingServices, NormalFormReadsBackAsTheSameValue) {
  for (char separator : {'.', ','}) {
    UseSeparator(separator);
    for (const char* text : {"3.14159", "-0.001", "12,5", "1e-7", "  42  "}) {
      // Compared with the reading of the original text because the value depends on the separator:
      // "12,5" is 12 with a point and 12.5 with a comma.
      EXPECT_DOUBLE_EQ(TextToValue(Normalise(text)), TextToValue(text)) << text << " with " << separator;
    }
  }
}

TEST_F(FormattingServices, NormalFormOfAnOverlongFractionStaysAString255) {
  // The added zero would make 256 characters, one more than a Pascal string's length byte can
  // count, so a digit at the end has to go.
  const std::string text = "." + std::string(254, '3');  // 255 characters, normal form adds a leading 0
  const std::string normal = Normalise(text);
  EXPECT_LE(normal.size(), 255u);
  EXPECT_EQ(normal.substr(0, 5), "0.333");
}

TEST(ValueText, FixedDecimalsWithTheSeparator) {
  struct Case {
    double value;
    int decimals;
    char separator;
    const char* text;
  } cases[] = {{5, 2, '.', "5.00"},       {-5, 2, ',', "-5,00"},   {0.12345, 4, '.', "0.1235"},
               {1234.5, 0, '.', "1235"},  {1234, -2, '.', "1200"}, {-0.001, 2, '.', "0.00"},
               {INFINITY, 2, '.', "inf"}, {NAN, 2, '.', "nan"},    {1, 40, '.', "1.000000000000000"}};
  // Negative decimals round to the left of the point, so 1234 with -2 gives "1200"; 40 decimals
  // are limited to 15. A negative value that rounds to zero loses its sign.
  for (const Case& c : cases) EXPECT_EQ(lumet::FixedText(c.value, c.decimals, c.separator), c.text) << c.value;
}

// The services through the bundle's recorded table, on a loaded host.
using FormattingServicesOnHost = HostFixture;

// The position is a converter value, and NominalTop stands for the range's full scale. Half of it
// in range 5 reads "5 V", so that range ends at 10 V.
TEST_F(FormattingServicesOnHost, RangeTextsInTheRangesUnit) {
  struct Case {
    int16_t range;
    double position;
    const char* text;
  } cases[] = {{8, NominalTop, "1 V"},     {8, NominalBottom, "-1 V"},    {9, NominalTop, "500 mV"},
               {5, NominalTop / 2, "5 V"}, {20, NominalTop, "100 \xB5V"}, {8, 0, "0 V"}};
  for (const Case& c : cases) {
    RangeInfo range;
    host::GetRangeInfo(c.range, 1, &range);
    Str255 text;
    host::FormatRangeText(c.position, &range, 1, 1, text);
    EXPECT_EQ(Text(text), c.text) << c.range;
  }
}

TEST_F(FormattingServicesOnHost, ValueTextUsesTheHostsSeparator) {
  host().Settings().decimalSeparator = ',';
  Str255 text;
  host::ValueToText(-2.5, 3, 1, text);
  // The number of decimals is fixed at 3, so -2.5 is padded with zeros.
  EXPECT_EQ(Text(text), "-2,500");
}
}  // namespace
