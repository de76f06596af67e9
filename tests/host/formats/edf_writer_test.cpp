#include "host/formats/edf_writer.h"

#include <cerrno>
#include <fstream>
#include <stdexcept>

#include "lumet/host_records.h"
#include "tests/support/recording_files_fixture.h"

namespace lumet {
namespace {

using EdfWriterTest = RecordingFiles;

// Record lengths stay within the format's limits at every rate and size of run.
TEST(EdfRecordLayoutTest, RecordsFitTheFormatAtEveryRate) {
  for (EdfKind kind : {EdfKind::Edf, EdfKind::Bdf}) {
    for (int64_t rate : {100, 200, 400, 1000, 2000, 4000, 10000, 20000, 40000, 100000, 200000}) {
      for (int64_t rows : {int64_t(1), int64_t(10), rate, int64_t(2147483647)}) {
        const EdfRecordLayout layout = ChooseEdfRecordLayout(rate, 32, kind, rows, 700);
        const std::string what = std::to_string(rate) + "/s, " + std::to_string(rows) + " rows";
        ASSERT_GE(layout.samplesPerRecord, 1) << what;
        EXPECT_LE(32 * int64_t(layout.samplesPerRecord) * FormatOf(kind).bytesPerSample + 64 * 120,
                  FormatOf(kind).recordLimit)
            << what;
        EXPECT_LE(layout.records, MaxDataRecords) << what;
        EXPECT_EQ(layout.microseconds * rate, int64_t(layout.samplesPerRecord) * 1000000) << what;
        EXPECT_GE(layout.microseconds, 1) << what;
        EXPECT_LE(layout.microseconds, 60000000) << what;
        // Room for the annotations, else the records are as short as the rate allows
        // (and the writer adds padding records).
        if (layout.records * layout.annotationSignals < 700) {
          EXPECT_NE(layout.samplesPerRecord % 10, 0) << what;
        }
        EXPECT_LE(layout.annotationSignals, MaxAnnotationSignals) << what;
      }
    }
  }
  // A long run keeps the usual 0.1 s record and one annotation signal.
  const EdfRecordLayout usual = ChooseEdfRecordLayout(2000, 4, EdfKind::Edf, 2000 * 600, 700);
  EXPECT_EQ(usual.samplesPerRecord, 200);
  EXPECT_EQ(usual.annotationSignals, 1);
}

// A run until stopped: records that the longest run fits in the header's count,
// the usual 0.1 s where that holds, and the annotations spread over ten seconds.
TEST(EdfRecordLayoutTest, ARunWithoutAPlanIsLaidOutForTheLongestRun) {
  for (EdfKind kind : {EdfKind::Edf, EdfKind::Bdf}) {
    for (int64_t rate : {100, 200, 400, 1000, 2000, 4000, 10000, 20000, 40000, 100000, 200000}) {
      const EdfRecordLayout unplanned = ChooseEdfRecordLayout(rate, 32, kind, 0, 700);
      const std::string what = std::to_string(rate) + "/s";
      EXPECT_EQ(unplanned.records, 0) << what;
      EXPECT_LE((int64_t(2147483647) + unplanned.samplesPerRecord - 1) / unplanned.samplesPerRecord, MaxDataRecords)
          << what;
      EXPECT_LE(32 * int64_t(unplanned.samplesPerRecord) * FormatOf(kind).bytesPerSample + 64 * 120,
                FormatOf(kind).recordLimit)
          << what;
      const int64_t tenSecondRecords = (rate * 10 + unplanned.samplesPerRecord - 1) / unplanned.samplesPerRecord;
      // Room for them, or as many annotation signals as a file may have (padding records hold the rest).
      EXPECT_TRUE(tenSecondRecords * unplanned.annotationSignals >= 700 ||
                  unplanned.annotationSignals == MaxAnnotationSignals)
          << what;
    }
  }
  const EdfRecordLayout usual = ChooseEdfRecordLayout(2000, 4, EdfKind::Edf, 0, 700);
  EXPECT_EQ(usual.samplesPerRecord, 200);
  EXPECT_EQ(usual.annotationSignals, 7);
}

TEST(EdfNumbersTest, RangesWidenOutwardsToEightCharactersOrAreRefused) {
  struct Case {
    double low, high;
    const char* lowText;  // nullptr: refused
    const char* highText;
  };
  const Case cases[] = {
      {-1, 1, "-1", "1"},
      {-1.953125, 1.953125, "-1.95313", "1.953125"},
      {3.9760000000000004, 6.024, "3.976", "6.024"},
      {1.0 / 3, 2.0 / 3, "0.333333", "0.666667"},
      {-1234567.8, 12345678.9, "-1234568", "12345679"},
      {-12345678.9, 1, nullptr, nullptr},  // nine characters
      {-1e9, 1e9, nullptr, nullptr},
      {-1e-9, 1e-9, nullptr, nullptr},
      {5, 5, nullptr, nullptr},
      {2, -2, "2", "-2"},  // a falling scale keeps its direction
  };
  for (const Case& c : cases) {
    const auto range = EdfPhysicalRange(c.low, c.high);
    if (c.lowText == nullptr) {
      EXPECT_FALSE(range) << c.low << " to " << c.high;
      continue;
    }
    ASSERT_TRUE(range) << c.low << " to " << c.high;
    EXPECT_EQ(range->minimumText, c.lowText);
    EXPECT_EQ(range->maximumText, c.highText);
    EXPECT_LE(range->minimumText.size(), 8u);
    EXPECT_LE(range->maximumText.size(), 8u);
  }
}

TEST(EdfNumbersTest, UnitsBecomeEightAsciiCharacters) {
  struct Case {
    const char* units;
    const char* header;
    bool complete;
  };
  const Case cases[] = {
      {"V", "V", true},
      {"µV", "uV", true},
      {"\u00A0", "", true},
      {"°C", "degC", true},
      {"kΩ", "kOhm", true},
      {"mmHg", "mmHg", true},
      {"breaths/min", "breaths/", false},
      {"€", "?", false},
  };
  for (const Case& c : cases) {
    const EdfUnits units = EdfUnitsText(c.units);
    EXPECT_EQ(units.header, c.header) << c.units;
    EXPECT_EQ(units.complete, c.complete) << c.units;
  }
}

TEST(EdfNumbersTest, AnnotationPiecesHoldAtMostFortyBytesAndNeverCutACharacter) {
  EXPECT_EQ(AnnotationPieces("ch1 formula", "sin(2*π*t)"), std::vector<std::string>{"ch1 formula: sin(2*π*t)"});
  std::string text;
  for (int i = 0; i < MaxFormulaLength; ++i) text += "π";
  const auto pieces = AnnotationPieces("ch32 formula", text);
  std::string joined;
  for (size_t i = 0; i < pieces.size(); ++i) {
    EXPECT_LE(pieces[i].size(), MaxAnnotationBytes) << pieces[i];
    const std::string head = "ch32 formula " + std::to_string(i + 1) + "/" + std::to_string(pieces.size()) + ": ";
    ASSERT_EQ(pieces[i].substr(0, head.size()), head);
    const std::string part = pieces[i].substr(head.size());
    EXPECT_EQ(part.size() % 2, 0u);  // whole two-byte characters only
    joined += part;
  }
  EXPECT_EQ(joined, text);
}

// A range's ends as the header holds them: as they are, with another prefix of
// the units, or rounded outwards; refused when none of those holds them.
TEST(EdfChannelRangeTest, EndsTakeAPrefixOrAreRoundedOutwards) {
  const struct {
    double low, high;
    const char* units;
    const char* heldUnits;  // nullptr: refused
    const char* minimum;
    const char* maximum;
    bool costly;  // steps more than 1 % coarser
  } cases[] = {
      {4, 6, "mA", "mA", "4", "6", false},
      {-0.001024, 0.001024, "V", "mV", "-1.024", "1.024", false},
      {-0.001024, 0.001024, "nA", "pA", "-1.024", "1.024", false},
      {-0.0015, 0.0015, "\u00B5V", "\u00B5V", "-0.0015", "0.0015", false},
      {-1.536e-6, 1.536e-6, "\u00B5V", "pV", "-1.536", "1.536", false},
      {-1.024e7, 1.024e7, "Pa", "kPa", "-10240", "10240", false},
      // The nearest prefix that fits.
      {-1.024e9, 1.024e9, "V", "kV", "-1024000", "1024000", false},
      {-1.024e12, 1.024e12, "Hz", "MHz", "-1024000", "1024000", false},
      {-1.024e-6, 1.024e-6, "m", "\u00B5m", "-1.024", "1.024", false},
      // No units to prefix: 8 characters, rounded outwards.
      {-0.001024, 0.001024, "", "", "-0.00103", "0.001024", false},
      {-0.001536, 0.001536, "", "", "-0.00154", "0.001536", false},
      {-1.024e-4, 1.024e-4, "", "", "-0.00011", "0.000103", true},
      {-1.024e6, 1.024e6, "", "", "-1024000", "1024000", false},
      // Nine digits with their sign, no units to prefix.
      {-1.024e7, 1.024e7, "", nullptr, "", "", false},
      {-1.024e9, 1.024e9, "", nullptr, "", "", false},
      {-1.024e9, 1.024e9, "%", nullptr, "", "", false},
  };
  for (const auto& c : cases) {
    const std::string what = std::to_string(c.high) + " " + c.units;
    const auto held = FitEdfChannelRange(c.low, c.high, c.units);
    if (c.heldUnits == nullptr) {
      EXPECT_FALSE(held) << what;
      continue;
    }
    ASSERT_TRUE(held) << what;
    EXPECT_EQ(held->units, c.heldUnits) << what;
    EXPECT_EQ(held->range.minimumText, c.minimum) << what;
    EXPECT_EQ(held->range.maximumText, c.maximum) << what;
    EXPECT_EQ(held->stepGrowth > 0.01, c.costly) << what << ": " << held->stepGrowth;
    // Outwards: no value of the range is clipped.
    const double slack = 1e-12 * (c.high - c.low) * held->factor;
    EXPECT_LE(held->range.minimum, c.low * held->factor + slack) << what;
    EXPECT_GE(held->range.maximum, c.high * held->factor - slack) << what;
  }
}

// A range that neither a prefix nor 8 characters can hold is refused in one
// line before any file is made.
TEST_F(EdfWriterTest, RangeNoHeaderCanHoldIsRefused) {
  for (const char* units : {"", "%", "counts"}) {
    RecordingHeader header = TwoChannels(10);
    header.channels[1].unitsPerConverter = 2e9;
    header.channels[1].units = units;
    OutputSet files;
    EdfWriter writer(files.AddOutput(PathOf("wide.edf"), "-o"), EdfKind::Edf);
    try {
      writer.Begin(header);
      ADD_FAILURE() << "accepted with units " << units;
    } catch (const std::runtime_error& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find("channel 3's range"), std::string::npos) << message;
      EXPECT_NE(message.find("8 characters"), std::string::npos) << message;
      EXPECT_NE(message.find(*units ? "its units take no decimal prefix" : "it has no units"), std::string::npos)
          << message;
      EXPECT_EQ(message.find('\n'), std::string::npos);
    }
    files.Abort();
    EXPECT_EQ(FilesInFolder(), std::vector<std::string>{});
  }
}

// Ends rounded outwards at a cost of more than 1 % of the resolution: one line says how much.
TEST_F(EdfWriterTest, RoundedEndsThatCostResolutionAreTold) {
  const struct {
    double half;
    const char* note;  // nullptr: none
  } cases[] = {{1.024e-4,
                "channel 3's range is stored as -0.00011 to 0.000103, the 8 characters of the header: "
                "4 % coarser steps"},
               {1.536e-3, nullptr}};
  for (const auto& c : cases) {
    RecordingHeader header = TwoChannels(10);
    header.channels[1].centre = 0;
    header.channels[1].unitsPerConverter = c.half;
    header.channels[1].units = "";
    OutputSet files;
    EdfWriter writer(files.AddOutput(PathOf("fine.edf"), "-o"), EdfKind::Edf);
    writer.Begin(header);
    const float rows[] = {0.5f, 0.5f};
    writer.WriteRows(0, rows, 1);
    writer.Finish({});
    files.Commit();
    const std::vector<std::string> notes = writer.Notes();
    if (c.note == nullptr) {
      EXPECT_TRUE(notes.empty()) << notes.front();
    } else {
      ASSERT_EQ(notes.size(), 1u);
      EXPECT_EQ(notes[0], PathOf("fine.edf") + ": " + c.note);
    }
  }
}

TEST_F(EdfWriterTest, AnUnfinishedRecordingLeavesNoFile) {
  {
    OutputSet files;
    EdfWriter writer(files.AddOutput(PathOf("gone.bdf"), "-o"), EdfKind::Bdf);
    writer.Begin(TwoChannels(1000));
    std::vector<float> rows(2 * 500, 0.25f);
    writer.WriteRows(0, rows.data(), 500);
  }
  EXPECT_EQ(FilesInFolder(), std::vector<std::string>{});
}

TEST_F(EdfWriterTest, StandardOutputIsRefusedWithTheFormatsArticle) {
  for (const auto& [kind, message] : {std::pair{EdfKind::Edf, "an EDF+ recording needs a file name, not -"},
                                      std::pair{EdfKind::Bdf, "a BDF+ recording needs a file name, not -"}}) {
    OutputSet files;
    try {
      EdfWriter writer(files.AddOutput("-", "-o"), kind);
      ADD_FAILURE() << "accepted";
    } catch (const OutputError& error) {
      EXPECT_EQ(std::string(error.what()), message);
    }
  }
}

// The library writes through a stream of its own and reports success on a
// full disk. Here every write of the file fails as on a full disk (/dev/full
// behind the writer's descriptor), in a run of more records than the library's
// output was ever read back for: the failure is the system's reason, and the
// old file stays.
TEST_F(EdfWriterTest, AFullDiskIsReportedWithTheSystemsReasonAndReplacesNothing) {
  std::ofstream(PathOf("old.bdf")) << "old";
  RecordingHeader header = TwoChannels(0);
  header.channels.resize(1);
  header.sampleInterval = 0.01;  // 100 samples a second: records of 10 rows
  header.plannedRows = 1100000 * 10;
  {
    OutputSet files;
    OutputFile& output = files.AddOutput(PathOf("old.bdf"), "-o");
    output.Open();
    FailEveryWrite(output);
    EdfWriter writer(output, EdfKind::Bdf);
    writer.Begin(header);
    ASSERT_EQ(writer.Layout().samplesPerRecord, 10);
    std::vector<float> rows(100000, 0.5f);
    for (int64_t row = 0; row < header.plannedRows; row += int64_t(rows.size()))
      writer.WriteRows(row, rows.data(), int(rows.size()));
    try {
      writer.Finish({});
      ADD_FAILURE() << "a recording on a full disk was taken as written";
    } catch (const OutputError& error) {
      EXPECT_EQ(error.error, ENOSPC);
      EXPECT_EQ(std::string(error.what()), "cannot write " + PathOf("old.bdf") + ": No space left on device");
    }
  }
  EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"old.bdf"});
  EXPECT_EQ(Lines(PathOf("old.bdf")), std::vector<std::string>{"old"});
}

}  // namespace
}  // namespace lumet
