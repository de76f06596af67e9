// Whole recordings through the built bundle: values against an independent
// computation, row times, the conversion to channel units, and the lumet
// record command as a person runs it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "host/core/range_table.h"
#include "host/run/channel_request.h"
#include "host/run/record_job.h"
#include "host/run/sampling_session.h"
#include "host/timebase/rate_table.h"
#include "lumet/host_records.h"
#include "lumet/wire_codes.h"
#include "tests/support/host_fixture.h"
#include "tests/support/test_paths.h"
#include "toolbox/mac_roman.h"

namespace lumet {
namespace {

// Formulas handed straight to the host are Mac OS Roman, where π is one byte, so it is spliced in
// as a one-character string. A π typed into a literal of this source would be two UTF-8 bytes
// instead.
const std::string Pi(1, char(PiCharacter));

// std::getline reports no field after a final comma, so the empty last column is added by hand:
// "1,2," gives "1", "2" and "". An empty line gives no fields at all.
std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
  if (!line.empty() && line.back() == ',') fields.push_back("");
  return fields;
}

// A file that cannot be opened gives an empty list, so callers assert the line count before they
// index into it.
std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Binary mode keeps the bytes as they are, which the comparisons of PNG files need. A file that
// cannot be opened reads as empty.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A channel record with an explicit top and bottom and units, for the message that sets a channel.
void DeliverExplicitChannel(Host& host, Handle instance, int16_t channel, const std::string& formula, float top,
                            float bottom, const std::string& units) {
  // The payload starts with the record's size as a 16-bit number in native byte order; the record
  // itself follows at byte 2.
  MessageBlock message{};
  message.code = uint16_t(MessageCode::SetChannelRecord);
  message.channel = channel;
  const int16_t size = ChannelRecordSize;
  std::memcpy(message.payload, &size, 2);
  ChannelRequest request;
  request.channel = channel;
  request.formula = formula;
  uint8_t* record = message.payload + 2;
  // The whole record is built first and the explicit range is patched in afterwards. In the other
  // order, building could overwrite the patched fields.
  BuildChannelRecord(request, record);
  record[ChannelRecordExplicitRangeOffset] = 1;
  std::memcpy(record + ChannelRecordTopOffset, &top, sizeof top);
  std::memcpy(record + ChannelRecordBottomOffset, &bottom, sizeof bottom);
  // Units are stored as a count byte followed by the characters, without a terminator: "mA"
  // becomes 2, 'm', 'A'. The text must therefore fit both the count byte and the record's units
  // field.
  record[ChannelRecordUnitsOffset] = uint8_t(units.size());
  std::memcpy(record + ChannelRecordUnitsOffset + 1, units.data(), units.size());
  host.DeliverMessage(instance, message);
}

// Runs the host inside the test process, with a folder for output files. The folder's name holds
// only the process id, so tests in one process reuse it one after another, and each teardown must
// empty it for the next.
class RecordRunTest : public HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    folder_ = std::filesystem::temp_directory_path() / ("wavelore-e2e-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    std::filesystem::remove_all(folder_);
    HostFixture::TearDown();
  }
  std::filesystem::path folder_;
};

// The formulas recorded, each with the same value computed here.
struct KnownChannel {
  int16_t channel;
  std::string formula;  // Mac OS Roman
  double (*value)(double t);
};

// Must stay in ascending channel order: the test reads column c of a fetched row as Known[c].
// Channel 3 is left out on purpose of the check that columns follow the channels in use, not their
// numbers.
const KnownChannel Known[] = {
    {1, "sin(2*" + Pi + "*t)", [](double t) { return std::sin(2 * M_PI * t); }},
    {2, "3*t-1", [](double t) { return 3 * t - 1; }},
    {4, "pulse(t*7,0.5)",
     [](double t) {
       // The pulse is high for the first half of each period, seven periods a second. At t = 0.15,
       // a is 1.05 and its fraction 0.05 gives 1; at t = 0.1 the fraction 0.7 gives 0. Truncation
       // serves as floor because t is never negative here.
       const double a = t * 7;
       return a - std::trunc(a) < 0.5 ? 1.0 : 0.0;
     }},
};

TEST_F(RecordRunTest, EveryDeliveredValueMatchesTheFormulaAndRowTimesDoNotDrift) {
  CREATE_INSTANCE(instance);
  host().Settings().rateIndex = 11;  // 20 k/s
  for (const KnownChannel& known : Known) {
    ChannelRequest request;
    request.channel = known.channel;
    request.formula = known.formula;
    // Channels 1 and 4 keep the request's default range, which the check below takes to be index
    // 8. Changing a range here means changing it there too.
    if (known.channel == 2) request.rangeIndex = 5;  // 10 V
    DeliverChannelRequest(host(), instance, request);
  }
  SamplingSession session(host(), instance);
  session.Begin(Pacing::ByHost);
  ASSERT_EQ(session.Channels(), (std::vector<int16_t>{1, 2, 4}));

  const double interval = SampleIntervalForIndex(11);
  // Rows are interleaved, three values each, so row r and column c stand at r * 3 + c.
  std::vector<float> values(16000 * 3);
  int64_t row = 0;
  // Five fetches of 16000 rows make 80000 rows, 4 s at 20 k/s. The row number runs on across the
  // fetches, so an error in time at a block's edge shows up in the next block.
  for (int call = 0; call < 5; ++call) {
    ASSERT_EQ(session.Fetch(16000, values.data()), 16000);
    for (int r = 0; r < 16000; ++r, ++row) {
      // Time is the row number times the interval, not a running sum, so rounding errors cannot
      // pile up over the run.
      const double t = double(row) * interval;
      for (int c = 0; c < 3; ++c) {
        RangeInfo range{};
        FillRangeInfo(Known[c].channel == 2 ? 5 : 8, range);
        // Top and bottom lie at 1000/1024 of full scale, so top - bottom is 1.953125 full scales
        // and the factor below comes to 1 / full scale. With a full scale of 10, a value of 5 is
        // delivered as 0.5.
        const double top = range.fullScale * 0.9765625, bottom = range.fullScale * -0.9765625;
        const float expected = float((Known[c].value(t) - (top + bottom) * 0.5) * (1.953125 / (top - bottom)));
        // The comparison is exact, so the expected value is computed in double and rounded to
        // float once. Rearranging the expression, even into an algebraic equal, may change the
        // last bit and fail the test.
        ASSERT_EQ(values[size_t(r) * 3 + size_t(c)], expected) << "row " << row << " channel " << Known[c].channel;
      }
    }
  }
  session.End();
}

TEST_F(RecordRunTest, CsvHoldsExactRowTimesAndTheFormulasOwnValues) {
  CREATE_INSTANCE(instance);
  host().Settings().rateIndex = 9;  // 4 k/s
  ChannelRequest first;
  first.channel = 1;
  first.rangeIndex = 10;  // 200 mV full scale
  // The formula counts in the channel's own unit, here mV, so an amplitude of 150 stays within the
  // 200 mV range.
  first.formula = "150*sin(2*" + Pi + "*t)";
  DeliverChannelRequest(host(), instance, first);
  // Over the 5 s of the run 5+t climbs from 5 to 9.99975, far above the top of 6. The check below
  // expects those values in full, so the file must not clip to the range.
  DeliverExplicitChannel(host(), instance, 3, "5+t", 6.0f, 4.0f, "mA");

  RecordRequest request;
  request.rows = 20000;
  request.output = (folder_ / "run.csv").string();
  OutputSet files;
  const RecordResult result = RunRecording(host(), instance, request, files);
  EXPECT_EQ(result.rows, 20000);
  EXPECT_EQ(result.channels, (std::vector<int16_t>{1, 3}));

  const auto lines = Lines(request.output);
  ASSERT_EQ(lines.size(), 20001u);
  EXPECT_EQ(lines[0], "time (s),ch1 (mV),ch3 (mA)");
  const double interval = SampleIntervalForIndex(9);
  for (size_t r = 0; r < 20000; ++r) {
    const auto fields = SplitFields(lines[r + 1]);
    ASSERT_EQ(fields.size(), 3u) << lines[r + 1];
    // r ÷ 4000 = r × 25 hundred-thousandths, written as the exact decimal.
    std::string exact = std::to_string(r * 25 / 100000) + "." + std::to_string(100000 + r * 25 % 100000).substr(1);
    while (exact.back() == '0') exact.pop_back();
    // The loop stops at the point, so zeros before it are kept. Row 4000 goes from "1.00000" to
    // "1." and here to "1"; row 1 keeps "0.00025", its leading zeros saved by adding 100000 and
    // dropping the first digit.
    if (exact.back() == '.') exact.pop_back();
    ASSERT_EQ(fields[0], exact) << "row " << r;
    const double t = double(r) * interval;
    const double v1 = 150 * std::sin(2 * M_PI * t), v3 = 5 + t;
    ASSERT_NEAR(std::strtod(fields[1].c_str(), nullptr), v1, 200 * 2e-7) << "row " << r;
    // Values pass through floats scaled to the range, so the tolerance has two parts: 2e-7 of half
    // the span from 4 to 6, and 1.2e-7, about one float epsilon, of the top, 6. Channel 1 is
    // centred on zero and needs only the first.
    ASSERT_NEAR(std::strtod(fields[2].c_str(), nullptr), v3, 1 * 2e-7 + 6 * 1.2e-7) << "row " << r;
  }
}

TEST_F(RecordRunTest, FormulasHandedOverAtTheEndDescribeTheColumns) {
  CREATE_INSTANCE(instance);
  MessageBlock sendFormulas{};
  sendFormulas.code = 6;
  sendFormulas.payload[0] = 1;
  host().DeliverMessage(instance, sendFormulas);
  ChannelRequest request;
  request.channel = 2;
  request.formula = "sin(" + Pi + "*t)";
  DeliverChannelRequest(host(), instance, request);

  RecordRequest job;
  job.rows = 10;
  job.output = (folder_ / "f.csv").string();
  OutputSet files;
  RunRecording(host(), instance, job, files);
  const auto lines = Lines(job.output);
  ASSERT_EQ(lines.size(), 11u);
  // Channel 1 is recorded although only channel 2 was requested: a fresh instance already has it
  // in use, with the same formula, as the descriptions below show.
  EXPECT_EQ(lines[0], "time (s),ch1 (V),ch2 (V)");
  const auto metadata = nlohmann::json::parse(std::ifstream(job.output + "-metadata.json"));
  const auto& columns = metadata["tableSchema"]["columns"];
  ASSERT_EQ(columns.size(), 3u);
  // The single Mac OS Roman byte for π has to come out as its two UTF-8 bytes, CF 80, since JSON
  // is UTF-8.
  EXPECT_EQ(columns[1]["dc:description"], "sin(\xCF\x80*t)");
  EXPECT_EQ(columns[2]["dc:description"], "sin(\xCF\x80*t)");
}

// The lumet command, run in a folder of its own.
class RecordCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests apart when they run in parallel. The folder is
    // cleared first in case an earlier run with the same id left files behind.
    folder_ =
        std::filesystem::temp_directory_path() / ("wavelore-cmd-" + std::to_string(getpid()) + "-" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Runs lumet record with arguments in the folder; answers the exit code.
  int Record(const std::string& arguments) {
    // The arguments reach the shell unquoted, so a test must itself quote formulas that hold
    // brackets or asterisks. Both output streams land in the folder, replaced by each call.
    const std::string command = "cd '" + folder_.string() + "' && '" + LumetExecutable() + "' record " + arguments +
                                " >stdout.txt 2>stderr.txt";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string InFolder(const std::string& name) const { return (folder_ / name).string(); }
  // Leaves out the two files Record itself writes, and sorts the names because a directory is
  // listed in no particular order.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      const std::string name = entry.path().filename();
      if (name != "stdout.txt" && name != "stderr.txt") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path folder_;
};

TEST_F(RecordCommandTest, WithoutArgumentsRecordsTenSecondsOfTheDefaultsWithAPlot) {
  ASSERT_EQ(Record(""), 0) << Contents(InFolder("stderr.txt"));
  EXPECT_EQ(Files(), (std::vector<std::string>{"recording.csv", "recording.csv-metadata.json", "recording.png"}));
  const auto lines = Lines(InFolder("recording.csv"));
  ASSERT_EQ(lines.size(), 20001u);  // 10 s at 2 k/s
  EXPECT_EQ(lines[0], "time (s),ch1 (V)");
  // A PNG file begins with a byte outside ASCII, and the letters follow at bytes 1 to 3.
  EXPECT_EQ(Contents(InFolder("recording.png")).substr(1, 3), "PNG");
  const auto summary = Lines(InFolder("stdout.txt"));
  ASSERT_EQ(summary.size(), 1u);
  EXPECT_NE(summary[0].find("20000 rows"), std::string::npos) << summary[0];
  EXPECT_NE(summary[0].find("recording.csv"), std::string::npos) << summary[0];
}

TEST_F(RecordCommandTest, TheSameSeedGivesTheSameFiles) {
  const std::string arguments = "--seconds 1 --formula '2=noise(1)+sin(2*π*t)' --seed 42 --plot p.png -o ";
  ASSERT_EQ(Record(arguments + "a.csv"), 0) << Contents(InFolder("stderr.txt"));
  // Both runs write their plot to p.png, so the first one is moved aside before the second
  // replaces it.
  std::filesystem::rename(InFolder("p.png"), InFolder("a.png"));
  ASSERT_EQ(Record(arguments + "b.csv"), 0) << Contents(InFolder("stderr.txt"));
  EXPECT_EQ(Contents(InFolder("a.csv")), Contents(InFolder("b.csv")));
  EXPECT_EQ(Contents(InFolder("a.png")), Contents(InFolder("p.png")));
  // Two seeds must give different noise; without this, a seed that was ignored in favour of fixed
  // noise would pass the comparisons above.
  ASSERT_EQ(Record("--seconds 1 --formula '2=noise(1)' --seed 43 -o c.csv"), 0);
  ASSERT_EQ(Record("--seconds 1 --formula '2=noise(1)' --seed 44 -o d.csv"), 0);
  EXPECT_NE(Contents(InFolder("c.csv")), Contents(InFolder("d.csv")));
}

TEST_F(RecordCommandTest, AFormulaThatDoesNotCompileIsOneErrorAndWritesNothing) {
  EXPECT_EQ(Record("--formula '3=sin(t'"), 2);
  const auto errors = Lines(InFolder("stderr.txt"));
  ASSERT_EQ(errors.size(), 1u);
  // The description is string 12 of the bundle's list, as its resource source has it.
  EXPECT_EQ(errors[0],
            "lumet: --formula: channel 3: a bracket is not closed, or closes without an opening one at position 5 in "
            "sin(t");
  // Not even the default recording.csv may appear, so the formula has to be refused before an
  // output file is left behind.
  EXPECT_TRUE(Files().empty());
}

TEST_F(RecordCommandTest, ADocumentBringsItsChannelCountAndTheInstanceItsRate) {
  std::ofstream(InFolder("doc.json")) << R"({"lumetDocument": 1, "host": {"channelCount": 4, "listSeparator": ",",
                                             "decimalSeparator": ".", "rateIndex": 5}})";
  // The document allows four channels, so channel 5 is refused here while channel 4 is accepted by
  // the next run.
  EXPECT_EQ(Record("-d doc.json --formula 5=t -o x.csv"), 2);
  EXPECT_NE(Contents(InFolder("stderr.txt")).find("channel 5 is not one of the host's 4 channels"), std::string::npos)
      << Contents(InFolder("stderr.txt"));
  ASSERT_EQ(Record("-d doc.json --formula 4=t --rows 3 -o x.csv"), 0) << Contents(InFolder("stderr.txt"));
  // A fresh instance holds rate 8 (2 k/s), which the host takes over from the document's.
  EXPECT_EQ(Lines(InFolder("x.csv")),
            (std::vector<std::string>{"time (s),ch1 (V),ch4 (V)", "0,0,0", "0.0005,0.0015707957,0.0005",
                                      "0.001,0.0031415876,0.001"}));
}

TEST_F(RecordCommandTest, WavRecordingOpensWithSox) {
  ASSERT_EQ(Record("--rows 1000 --rate 1000 --formula 2=t -o out.wav"), 0) << Contents(InFolder("stderr.txt"));
  // The folder is listed before sox.txt is written into it. With -o given and no --plot, no
  // picture is expected, nor a metadata file beside a WAV.
  EXPECT_EQ(Files(), std::vector<std::string>{"out.wav"});
  const std::string command = "sox --info '" + InFolder("out.wav") + "' >'" + InFolder("sox.txt") + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string info = Contents(InFolder("sox.txt"));
  // Two channels, because channel 1 is recorded beside the requested channel 2. The 1000 samples
  // are counted per channel, one for each row.
  EXPECT_NE(info.find("Channels       : 2"), std::string::npos) << info;
  EXPECT_NE(info.find("Sample Rate    : 1000"), std::string::npos) << info;
  EXPECT_NE(info.find("1000 samples"), std::string::npos) << info;
  EXPECT_NE(info.find("32-bit Floating Point"), std::string::npos) << info;
}

}  // namespace
}  // namespace lumet
