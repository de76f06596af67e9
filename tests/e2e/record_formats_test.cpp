// lumet record to EDF+ and BDF+, read back with an independent reader (BioSig's
// save2gdf) and compared with the CSV of the same seeded run; and the CSV's
// exact time column.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "tests/e2e/e2e_tools.h"
#include "tests/support/run_command.h"
#include "tests/support/settings_block_builder.h"
#include "tests/support/temp_dir_fixture.h"

namespace {

namespace fs = std::filesystem;

// Records a seeded run twice through the lumet command line, once as CSV and once as EDF or BDF,
// and checks that both hold the same values. The CSV gives the expected numbers. The EDF or BDF
// file goes through save2gdf, whose JSON supplies header and events and whose binary export
// supplies raw digital samples; the two are joined by signal position into one structure. Digital
// values are then scaled to physical ones and compared within a tolerance of about one
// quantisation step. Further tests cover split annotations, file name handling, exact time text,
// unit prefixes and formula separators.
struct Signal {
  std::string label;
  std::string units;
  double physicalMinimum = 0, physicalMaximum = 0;
  double digitalMinimum = 0, digitalMaximum = 0;
  double rate = 0;
  std::vector<int32_t> samples;
  // Maps linearly so that digitalMinimum gives physicalMinimum and digitalMaximum gives
  // physicalMaximum. The limits are doubles, so the subtraction and product cannot overflow an
  // int32_t. The two digital limits must differ.
  double Physical(int32_t digital) const {
    return physicalMinimum +
           (digital - digitalMinimum) * (physicalMaximum - physicalMinimum) / (digitalMaximum - digitalMinimum);
  }
  // The physical size of one digital count, and so the base of the tolerances below. A ±1 range
  // over -32768 to 32767 gives 2 / 65535, about 3.05e-5. The absolute value keeps it positive for
  // a range whose ends are swapped.
  double Step() const { return std::fabs(physicalMaximum - physicalMinimum) / (digitalMaximum - digitalMinimum); }
};

struct Event {
  double position = 0, duration = 0;
  std::string text;
};

// What the tests know about an EDF or BDF file. Signals leave out the annotation channel and stand
// in file order, so index 0 is compared with the first CSV column after the time. The duration is
// in seconds, as the tests compare it with rows ÷ rate.
struct ReadBack {
  std::vector<Signal> signals;
  std::vector<Event> events;
  double duration = 0;
};

// BioSig's converter (Debian's biosig-tools).
std::string Save2gdf() { return ProgramPath("save2gdf"); }

// A CSV of lumet's: every row's fields after the time, empty ones as nothing.
using CsvRows = std::vector<std::vector<std::optional<double>>>;

class RecordFormatsTest : public TempDirFixture {
 protected:
  std::string In(const std::string& name) const { return PathOf(name); }

  // Takes the arguments by value, so a caller can pass the same vector again for another format.
  // Only the output name then differs between two runs, which with a fixed --seed makes their
  // values comparable.
  CommandResult Record(std::vector<std::string> arguments, const std::string& output) const {
    arguments.insert(arguments.begin(), "record");
    arguments.push_back("-o");
    arguments.push_back(In(output));
    arguments.push_back("--quiet");
    return RunLumet(arguments);
  }

  // Returns the rows without their time field, which goes as unparsed text to the end of times if
  // that is given. The vector is not cleared first, so a caller needs a fresh one for a new file.
  // A file that cannot be opened gives no rows, which callers catch by checking the row count.
  static CsvRows ReadCsv(const std::string& path, std::vector<std::string>* times = nullptr) {
    std::ifstream in(path);
    CsvRows rows;
    std::string line;
    while (std::getline(in, line)) {
      // Blank lines, # lines and the header, recognised by its leading "time", are not data and
      // must not count as rows.
      if (line.empty() || line[0] == '#' || line.rfind("time", 0) == 0) continue;
      std::vector<std::optional<double>> row;
      std::stringstream fields(line);
      std::string field;
      std::getline(fields, field, ',');
      if (times != nullptr) times->push_back(field);
      while (std::getline(fields, field, ','))
        row.push_back(field.empty() ? std::nullopt : std::optional<double>(std::strtod(field.c_str(), nullptr)));
      // getline yields no field after a final comma, so a missing last value has to be added here.
      // "0.001,0.5," gives 0.5 from the loop and an empty value from this line; without it the row
      // would be one column short.
      if (line.back() == ',') row.push_back(std::nullopt);
      rows.push_back(row);
    }
    return rows;
  }

  // The header and events from save2gdf's JSON, the digital samples from its binary export.
  ReadBack ReadWithBiosig(const std::string& path) const {
    // Checks here are EXPECT rather than ASSERT, because GoogleTest's ASSERT macros return without
    // a value and so cannot be used in a function that returns one.
    ReadBack back;
    const CommandResult json = RunCommand(Save2gdf(), {"-JSON", path});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    // Parsing starts at the first brace, so text printed ahead of the JSON is dropped.
    const auto parsed = nlohmann::json::parse(json.out.substr(json.out.find('{')));
    for (const auto& channel : parsed["CHANNEL"]) {
      // Annotation channels carry no measured values. Leaving them out keeps the number of signals
      // equal to the number of CSV columns.
      if (channel["Label"] == "EDF Annotations" || channel["Label"] == "BDF Annotations") continue;
      Signal signal;
      signal.label = channel["Label"];
      signal.units = channel.value("PhysicalUnit", "");
      signal.rate = channel["Samplingrate"];
      signal.physicalMaximum = channel["PhysicalMaximum"];
      signal.physicalMinimum = channel["PhysicalMinimum"];
      signal.digitalMaximum = channel["DigitalMaximum"];
      signal.digitalMinimum = channel["DigitalMinimum"];
      back.signals.push_back(signal);
    }
    if (parsed.contains("EVENT")) {
      for (const auto& event : parsed["EVENT"])
        back.events.push_back({event["POS"], event["DUR"], event["Description"]});
    }
    // The export name is the same on each call, so a second call in one test writes over the first
    // one's files. That does no harm because the samples are copied into the result before
    // returning.
    const std::string binary = In("export.bin");
    const CommandResult exported = RunCommand(Save2gdf(), {"-f=BIN", path, binary});
    EXPECT_EQ(exported.exitCode, 0) << exported.err;
    const std::string header = FileContents(binary);
    const size_t durationAt = header.find("Duration");
    // The duration is read as the number after the first equals sign that follows the word
    // "Duration" in the exported text header.
    back.duration = std::strtod(header.c_str() + header.find('=', durationAt) + 1, nullptr);
    for (size_t i = 0; i < back.signals.size(); ++i) {
      char name[16];
      // Sample files are numbered from 1 with at least two digits: signals[0] is read from
      // export.s01 and signals[31] from export.s32.
      std::snprintf(name, sizeof(name), ".s%02zu", i + 1);
      const std::string data = FileContents(In("export") + name);
      // The sample width is decided once for the whole file: three bytes if the header mentions
      // bit24, else two.
      const bool wide = header.find("bit24") != std::string::npos;
      const size_t width = wide ? 3 : 2;
      for (size_t at = 0; at + width <= data.size(); at += width) {
        // Bytes are little-endian. The casts to uint8_t matter because a plain char may be signed,
        // and a byte of 0x80 or more would then set all the higher bits of the result.
        int32_t value = uint8_t(data[at]) | (uint8_t(data[at + 1]) << 8);
        if (wide) value |= uint8_t(data[at + 2]) << 16;
        const int bits = wide ? 24 : 16;
        // Restores the sign from the top bit of the sample. Bytes FF FF read as 65535, have bit 15
        // set and become 65535 - 65536 = -1; the 24-bit bytes 00 00 80 read as 8388608 and become
        // -8388608.
        if (value & (1 << (bits - 1))) value -= 1 << bits;
        back.signals[i].samples.push_back(value);
      }
    }
    return back;
  }

  // Every row of the CSV against the file's samples: within one step in range,
  // clipped values at the limit, rows without a value at the digital minimum.
  static void ExpectSameValues(const CsvRows& csv, const ReadBack& back) {
    // A failed ASSERT leaves only this helper, not the test that called it. The checks on
    // emptiness and sizes come first because the loops index csv[0], the columns and the samples
    // without further tests.
    ASSERT_FALSE(csv.empty());
    ASSERT_EQ(back.signals.size(), csv[0].size());
    for (size_t c = 0; c < back.signals.size(); ++c) {
      const Signal& signal = back.signals[c];
      ASSERT_GE(signal.samples.size(), csv.size()) << signal.label;
      const double low = std::min(signal.physicalMinimum, signal.physicalMaximum);
      const double high = std::max(signal.physicalMinimum, signal.physicalMaximum);
      for (size_t r = 0; r < csv.size(); ++r) {
        const int32_t digital = signal.samples[r];
        // The digital minimum stands for "no value", so the comparison is exact here, with no
        // tolerance.
        if (!csv[r][c]) {
          ASSERT_EQ(digital, signal.digitalMinimum) << signal.label << " row " << r;
          continue;
        }
        // The CSV may hold values beyond the channel's range, while the file can only hold its
        // limit. On a ±1 range, a CSV value of 1.5 is therefore expected as 1.
        const double expected = std::clamp(*csv[r][c], low, high);
        // The reader prints the header's range with 6 digits: allow for that as well.
        const double slack = signal.Step() + 1e-5 * (high - low);
        ASSERT_NEAR(signal.Physical(digital), expected, slack) << signal.label << " row " << r;
      }
      // Padding after the rows is the digital minimum too.
      for (size_t r = csv.size(); r < signal.samples.size(); ++r)
        ASSERT_EQ(signal.samples[r], signal.digitalMinimum) << signal.label << " padding row " << r;
    }
  }

  // Keeps the order of the events, which the check that the seed comes first relies on.
  static std::vector<std::string> EventTexts(const ReadBack& back) {
    std::vector<std::string> texts;
    for (const Event& event : back.events) texts.push_back(event.text);
    return texts;
  }
};

struct FormatCase {
  const char* name;
  const char* extension;
  // Kept as text because it goes unchanged onto the command line; the test converts it to a number
  // only for comparing.
  const char* rate;
  int rows;
  std::vector<std::string> formulas;  // N=TEXT
  int channels;                       // 0: the host's default
  std::vector<std::string> events;    // further annotations expected
};

class RecordFormatsCases : public RecordFormatsTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(RecordFormatsCases, FileReadsBackLikeTheCsvOfTheSameRun) {
  const FormatCase& c = GetParam();
  // The fixed seed makes noise() produce the same values in both recordings, without which the
  // sample comparison would mean nothing.
  std::vector<std::string> arguments{"--rows", std::to_string(c.rows), "--rate", c.rate, "--seed", "41"};
  if (c.channels > 0) {
    arguments.push_back("--channels");
    arguments.push_back(std::to_string(c.channels));
    for (int channel = 1; channel <= c.channels; ++channel) {
      arguments.push_back("--formula");
      // Channel 3 gets "3=sin(3*π*t*100)*1.2+noise(0.1)". The amplitude of 1.2 passes the ±1 V
      // range, so these runs exercise clipping, and the differing frequencies would show up
      // swapped channels.
      arguments.push_back(std::to_string(channel) + "=sin(" + std::to_string(channel) + "*π*t*100)*1.2+noise(0.1)");
    }
  }
  for (const std::string& formula : c.formulas) {
    arguments.push_back("--formula");
    arguments.push_back(formula);
  }
  const std::string file = std::string("run.") + c.extension;
  const CommandResult recorded = Record(arguments, file);
  ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
  EXPECT_EQ(recorded.err, "");
  const CommandResult csv = Record(arguments, "run.csv");
  ASSERT_EQ(csv.exitCode, 0) << csv.err;

  const CsvRows rows = ReadCsv(In("run.csv"));
  ASSERT_EQ(rows.size(), size_t(c.rows));
  const ReadBack back = ReadWithBiosig(In(file));
  ASSERT_EQ(back.signals.size(), rows[0].size());
  const double rate = std::strtod(c.rate, nullptr);
  for (const Signal& signal : back.signals) {
    EXPECT_EQ(signal.rate, rate) << signal.label;
    EXPECT_EQ(signal.units, "V") << signal.label;
    EXPECT_EQ(signal.physicalMinimum, -1) << signal.label;
    EXPECT_EQ(signal.physicalMaximum, 1) << signal.label;
    EXPECT_EQ(signal.digitalMaximum, std::string(c.extension) == "edf" ? 32767 : 8388607);
  }
  EXPECT_EQ(back.signals.front().label, "ch1");
  // The duration covers the rows, padded to whole records.
  EXPECT_GE(back.duration, c.rows / rate - 1e-9);
  // Padding must stay below 0.1 s. 2345 rows at 2000/s last 1.1725 s, so the duration has to lie
  // from 1.1725 up to 1.2725 s, give or take 1e-9 for rounding.
  EXPECT_LT(back.duration, c.rows / rate + 0.1 + 1e-9);
  ExpectSameValues(rows, back);

  const std::vector<std::string> events = EventTexts(back);
  EXPECT_EQ(events.front(), "seed: 41");
  for (const std::string& formula : c.formulas) {
    const std::string channel = formula.substr(0, formula.find('='));
    // The text before the equals sign is the channel number: "4=t" is looked for as "ch4 formula:
    // t".
    const std::string expected = "ch" + channel + " formula: " + formula.substr(formula.find('=') + 1);
    EXPECT_NE(std::find(events.begin(), events.end(), expected), events.end()) << expected;
  }
  for (const std::string& event : c.events)
    EXPECT_NE(std::find(events.begin(), events.end(), event), events.end()) << event;
  // Duration × rate is the number of samples per channel, and any difference from the requested
  // rows is padding. With 2345 rows at 2000/s, a duration of 1.2 s would mean 2400 samples, 55 of
  // them padding. The note must be there exactly when padding is, so a needless one fails as well.
  const bool padded = std::fmod(back.duration * rate, double(c.rows)) != 0 || back.duration * rate != c.rows;
  const bool paddingNoted = std::find(events.begin(), events.end(), "padding without data") != events.end();
  EXPECT_EQ(paddingNoted, padded);
}

// In the first two cases ln(sin(20*π*t)) lacks values in the second half of each 0.1 s period,
// 1/(t-0.5) lacks one at row 1000 (t = 0.5), and t itself passes 1 V after row 2000. The cases at
// 200000/s have no listed formulas and use the ones generated per channel.
INSTANTIATE_TEST_SUITE_P(
    Runs, RecordFormatsCases,
    ::testing::Values(
        // Clipped (1.5 × sin on a ±1 V channel), without values (ln of a negative, 1/0) and in range.
        FormatCase{"Edf",
                   "edf",
                   "2000",
                   2345,
                   {"1=1.5*sin(2*π*t)", "2=ln(sin(20*π*t))", "3=1/(t-0.5)", "4=t"},
                   0,
                   {"ch2 partly without values", "ch3 without values"}},
        FormatCase{"Bdf",
                   "bdf",
                   "2000",
                   2345,
                   {"1=1.5*sin(2*π*t)", "2=ln(sin(20*π*t))", "3=1/(t-0.5)", "4=t"},
                   0,
                   {"ch2 partly without values", "ch3 without values"}},
        FormatCase{"EdfSlow", "edf", "100", 1000, {"1=sin(2*π*t)"}, 0, {}},
        FormatCase{"ThirtyTwoChannelsAt200k", "edf", "200000", 50000, {}, 32, {}},
        FormatCase{"BdfThirtyTwoChannelsAt200k", "bdf", "200000", 50000, {}, 32, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A formula longer than an annotation holds is split into numbered pieces.
TEST_F(RecordFormatsTest, LongFormulaIsSplitIntoNumberedAnnotations) {
  // This is 70 bytes in UTF-8, where π takes two, so it cannot fit one annotation of 40 bytes.
  const std::string formula = "0.25*sin(2*π*t)+0.25*sin(4*π*t)+0.125*sin(6*π*t)+0.0625*cos(8*π*t)";
  const CommandResult recorded = Record({"--rows", "10", "--rate", "100", "--formula", "1=" + formula}, "long.edf");
  ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
  const ReadBack back = ReadWithBiosig(In("long.edf"));
  std::string joined;
  int pieces = 0;
  for (const Event& event : back.events) {
    // The prefix ends in a space, so an unsplit "ch1 formula: ..." does not match. If nothing were
    // split, pieces would stay 0 and the check after the loop would fail.
    if (event.text.rfind("ch1 formula ", 0) != 0) continue;
    EXPECT_LE(event.text.size(), 40u) << event.text;
    EXPECT_EQ(event.position, 0);
    ++pieces;
    const std::string number = std::to_string(pieces) + "/";
    // The piece number follows the 12 characters of "ch1 formula ". Comparing it with a running
    // count requires the pieces to appear in order, starting at "1/"; the total after the slash is
    // not checked.
    EXPECT_EQ(event.text.substr(12, number.size()), number) << event.text;
    joined += event.text.substr(event.text.find(": ") + 2);
  }
  EXPECT_GE(pieces, 2);
  EXPECT_EQ(joined, formula);
  // A short run gets records short enough for all its annotations: ten whole ones, nothing padded.
  const std::vector<std::string> texts = EventTexts(back);
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "padding without data"), texts.end());
  EXPECT_NEAR(back.duration, 0.1, 1e-9);
}

TEST_F(RecordFormatsTest, EdfNeedsAFileName) {
  const CommandResult result = RunLumet({"record", "--rows", "10", "-o", "-", "--quiet"});
  EXPECT_EQ(result.exitCode, 0);  // "-" is CSV on standard output
  // An extension lumet does not write must fail, and the message must name the EDF and BDF
  // extensions among its choices.
  const CommandResult unknown = RunLumet({"record", "--rows", "10", "-o", In("x.gdf"), "--quiet"});
  EXPECT_NE(unknown.exitCode, 0);
  EXPECT_NE(unknown.err.find(".edf, .bdf"), std::string::npos) << unknown.err;
}

// Row k's time is written as k ÷ rate exactly.
TEST_F(RecordFormatsTest, CsvTimeColumnHoldsExactDecimals) {
  struct Case {
    const char* rate;
    int64_t denominatorDigits;  // 10^digits ÷ rate is a whole number
    int rows;
  };
  for (const Case& c : {Case{"100", 2, 1000}, Case{"2000", 4, 5000}, Case{"200000", 6, 200000}}) {
    const CommandResult recorded = Record({"--rows", std::to_string(c.rows), "--rate", c.rate}, "t.csv");
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    std::vector<std::string> times;
    ReadCsv(In("t.csv"), &times);
    ASSERT_EQ(times.size(), size_t(c.rows));
    int64_t scale = 1;
    for (int i = 0; i < c.denominatorDigits; ++i) scale *= 10;
    // One row's time in units of 1 ÷ scale, whole by the choice of digits: 10000 / 2000 = 5, and
    // 1000000 / 200000 = 5. Integer arithmetic from here on keeps floating-point rounding out of
    // the expected text.
    const int64_t step = scale / std::atoll(c.rate);
    for (int64_t k = 0; k < c.rows; ++k) {
      std::string exact = std::to_string(k * step / scale);
      // Adding scale before dropping the first digit keeps the fraction's leading zeros. At
      // 2000/s, row 2001 gives 10005: whole part 1, remainder 5, then "10005" without its first
      // digit is "0005", so the text is 1.0005. Row 2000 leaves "0000", which is stripped
      // completely, and the text is just 1.
      std::string fraction = std::to_string(scale + k * step % scale).substr(1);
      while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
      if (!fraction.empty()) exact += "." + fraction;
      // Compares text, not numbers, so trailing zeros or an exponent would fail even where the
      // value is right.
      ASSERT_EQ(times[size_t(k)], exact) << c.rate << "/s row " << k;
    }
  }
}

// A document of four channels: ±0.001 without units, ±0.001 nA, ±1e7 Pa (each
// a sine over its range) and noise(0.5) on the host's ±1 V range, which passes it.
std::string RangesDocument(char listSeparator = ',', char decimalSeparator = '.',
                           const std::string& firstFormula = "sin(2*π*t)*0.0009") {
  testing_blocks::BlockLayout layout = testing_blocks::DefaultBlockLayout();
  layout.sendFormulas = 1;  // the formulas reach the host at the end of the run
  layout.listSeparator = listSeparator;
  layout.decimalSeparator = decimalSeparator;
  // A top of 0 means no explicit range, which leaves the channel on the host's own. Otherwise the
  // range is symmetric, from -top to top.
  auto entry = [](float top, const char* units, const std::string& formula) {
    testing_blocks::EntrySpec fields;
    fields.enabled = 1;
    fields.explicitRange = top != 0;
    fields.top = top;
    fields.bottom = -top;
    fields.units = units;
    fields.formula = formula;
    return fields;
  };
  // Mac OS Roman π is 0xB9.
  auto roman = [](std::string text) {
    // π is two bytes in the UTF-8 source and one in Mac OS Roman, hence the length of 2. Each pass
    // removes one occurrence, so searching again from the start comes to an end.
    for (size_t at; (at = text.find("π")) != std::string::npos;) text.replace(at, 2, "\xB9");
    return text;
  };
  // The fixed formulas must use the document's own decimal separator: with a comma, channel 2
  // reads sin(2*π*t)*0,0009. The caller has to write firstFormula with matching separators itself.
  const std::string decimal(1, decimalSeparator);
  layout.entries[0] = entry(0.001f, "", roman(firstFormula));
  layout.entries[1] = entry(0.001f, "nA", roman("sin(2*π*t)*0" + decimal + "0009"));
  layout.entries[2] = entry(1e7f, "Pa", roman("sin(2*π*t)*9e6"));
  layout.entries[3] = entry(0, "V", "noise(0" + decimal + "5)");
  const std::vector<uint8_t> block = testing_blocks::BuildCompactBlock(layout);
  std::string hex;
  for (uint8_t byte : block) {
    static const char digits[] = "0123456789abcdef";
    hex += digits[byte >> 4];
    hex += digits[byte & 15];
  }
  // The separators go into the JSON unescaped, so they must not be a quote or a backslash. The
  // byte order named is that of the machine running the test, as the block is built in it.
  return std::string(R"({"lumetDocument": 1, "host": {"channelCount": 4, "listSeparator": ")") + listSeparator +
         R"(", "decimalSeparator": ")" + decimalSeparator + R"(", "rateIndex": 8}, )" +
         R"("settingsBlock": {"byteOrder": ")" +
         (testing_blocks::MachineByteOrder == ByteOrder::Little ? "little" : "big") + R"(", "hex": ")" + hex + R"("}})";
}

// Ranges of any size: a prefix of the units where one makes the ends fit 8
// characters (nA as pA, Pa as kPa), else the ends rounded outwards (no units);
// the noise beyond ±1 V is clipped and annotated as such. EDF and BDF hold
// the CSV's values within a step.
TEST_F(RecordFormatsTest, RangesOfAnySizeFitTheHeaderAndClippingIsAnnotated) {
  // The temporary stream is destroyed at the end of this statement, which writes out and closes
  // the file before lumet opens it.
  std::ofstream(In("ranges.json")) << RangesDocument();
  const std::vector<std::string> arguments{"-d", In("ranges.json"), "--rows", "2000", "--seed", "3"};
  CommandResult csv = Record(arguments, "r.csv");
  ASSERT_EQ(csv.exitCode, 0) << csv.err;
  const CsvRows rows = ReadCsv(In("r.csv"));
  ASSERT_EQ(rows.size(), 2000u);
  for (const char* file : {"r.edf", "r.bdf"}) {
    const CommandResult recorded = Record(arguments, file);
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    EXPECT_EQ(recorded.err, "") << file;
    const ReadBack back = ReadWithBiosig(In(file));
    ASSERT_EQ(back.signals.size(), 4u);
    const struct {
      const char* units;
      double minimum, maximum;
      double factor;  // header units per channel unit
      double slack;   // how far outwards 8 characters may take an end
    } expected[] = {  // ±0.001 × 1.024 (converter ±1) needs 9 characters: rounded outwards to 8.
                    // BioSig shows the blank units field as "?".
                    {"?", -0.001024, 0.001024, 1, 1e-5},
                    // The others fit at 0.1 % of the span once prefixed.
                    {"pA", -1.024, 1.024, 1e3, 2e-3},
                    {"kPa", -10240, 10240, 1e-3, 20},
                    {"V", -1, 1, 1, 0}};
    for (size_t c = 0; c < 4; ++c) {
      const Signal& signal = back.signals[c];
      EXPECT_EQ(signal.units, expected[c].units) << file << " ch" << c + 1;
      // The ends round outwards, by at most a step's worth of 8 characters.
      EXPECT_LE(signal.physicalMinimum, expected[c].minimum) << file << " ch" << c + 1;
      EXPECT_GE(signal.physicalMaximum, expected[c].maximum) << file << " ch" << c + 1;
      // The two checks above let the ends move only outwards; these limit how far. A slack of 0
      // for channel 4 means its ends must be exactly -1 and 1.
      EXPECT_NEAR(signal.physicalMinimum, expected[c].minimum, expected[c].slack) << file << " ch" << c + 1;
      EXPECT_NEAR(signal.physicalMaximum, expected[c].maximum, expected[c].slack) << file << " ch" << c + 1;
      int clipped = 0;
      for (size_t r = 0; r < rows.size(); ++r) {
        ASSERT_TRUE(rows[r][c]) << "row " << r;
        // Converts the CSV's channel units into the header's: a peak of 0.0009 nA becomes 0.9 pA,
        // and 9e6 Pa becomes 9000 kPa, both inside their ranges.
        const double value = *rows[r][c] * expected[c].factor;
        const double held = std::clamp(value, signal.physicalMinimum, signal.physicalMaximum);
        // clamp returns a value within the range unchanged, so the exact comparison counts clipped
        // rows only.
        clipped += held != value;
        ASSERT_NEAR(signal.Physical(signal.samples[r]), held, signal.Step() + 1e-5 * signal.physicalMaximum)
            << file << " ch" << c + 1 << " row " << r;
      }
      // Works both ways: channel 4 must have clipped rows, and the other three must have none.
      EXPECT_EQ(clipped > 0, c == 3) << file << " ch" << c + 1;
    }
    const std::vector<std::string> events = EventTexts(back);
    const bool clipNoted = std::any_of(events.begin(), events.end(), [](const std::string& text) {
      return text == "ch4 clipped" || text == "ch4 partly clipped";
    });
    EXPECT_TRUE(clipNoted) << file;
    // Equal counts mean that no clipping note belongs to another channel. The check before this
    // one makes sure there is at least one note, so 0 = 0 cannot pass.
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const std::string& text) { return text.find("clipped") != std::string::npos; }),
              std::count_if(events.begin(), events.end(),
                            [](const std::string& text) {
                              return text.rfind("ch4 ", 0) == 0 && text.find("clipped") != std::string::npos;
                            }))
        << file << ": only channel 4 passes its range";
  }
}

// A document with the separators ";" and ",": every format writes the formulas
// with "," and ".", which lumet eval reads as they stand.
TEST_F(RecordFormatsTest, FormulasAreWrittenWithTheDefaultSeparators) {
  std::ofstream(In("semi.json")) << RangesDocument(';', ',', "pulse(5*t; 0,25)*0,0009");
  const std::vector<std::string> arguments{"-d", In("semi.json"), "--rows", "100", "--seed", "9"};
  // The expected form of the document's "pulse(5*t; 0,25)*0,0009": the semicolon becomes a comma
  // and the decimal commas become points.
  const std::string formula = "pulse(5*t, 0.25)*0.0009";
  for (const char* file : {"s.csv", "s.wav", "s.edf", "s.sr"}) {
    const CommandResult recorded = Record(arguments, file);
    ASSERT_EQ(recorded.exitCode, 0) << file << ": " << recorded.err;
  }
  const auto metadata = nlohmann::json::parse(FileContents(In("s.csv-metadata.json")));
  // Column 0 is the time, so channel 1 is at index 1.
  EXPECT_EQ(metadata["tableSchema"]["columns"][1]["dc:description"], formula);
  // Including the line break and "ch2 " in the search ties the formula to the line just before
  // channel 2's. The next check shows that π is written as "pi" in the WAV text.
  EXPECT_NE(FileContents(In("s.wav")).find(": " + formula + "\nch2 "), std::string::npos);
  EXPECT_NE(FileContents(In("s.wav")).find(": sin(2*pi*t)*0.0009\n"), std::string::npos);
  EXPECT_NE(FileContents(In("s.wav")).find("seed: 9"), std::string::npos);
  // Searches the raw bytes of the session file, so it also requires this text to be stored
  // uncompressed.
  EXPECT_NE(FileContents(In("s.sr")).find("ch1 formula=" + formula + "\n"), std::string::npos);
  EXPECT_NE(FileContents(In("s.sr")).find("seed=9\n"), std::string::npos);
  const std::vector<std::string> events = EventTexts(ReadWithBiosig(In("s.edf")));
  // With its prefix the annotation is 36 bytes long, within the 40 that the split test allows, so
  // it is expected in one piece.
  EXPECT_NE(std::find(events.begin(), events.end(), "ch1 formula: " + formula), events.end());
  // Feeds the rewritten formula back to lumet. Only the exit code is checked, so this shows that
  // the text can be read, not what it evaluates to.
  const CommandResult evaluated = RunLumet({"eval", formula, "0.1"});
  EXPECT_EQ(evaluated.exitCode, 0) << evaluated.err;
}

}  // namespace
