// The CSV metadata's url: the table's file name percent-encoded byte by byte,
// so that a reader resolving it against the metadata's location finds the file.
#include <nlohmann/json.hpp>

#include "host/formats/csv_writer.h"
#include "tests/support/recording_files_fixture.h"
#include "tests/support/run_command.h"

namespace lumet {
namespace {

class CsvMetadataUrlTest : public RecordingFiles {
 protected:
  // The url of the metadata written beside an empty table at `path`.
  static std::string UrlWritten(const std::string& path) {
    OutputSet files;
    CsvWriter writer(files.AddOutput(path, "-o"), CsvValues::ChannelUnits,
                     &files.AddOutput(path + "-metadata.json", "-o"));
    writer.Begin(TwoChannels(0));
    writer.Finish({});
    files.Commit();
    return nlohmann::json::parse(std::ifstream(path + "-metadata.json"))["url"];
  }
};

TEST_F(CsvMetadataUrlTest, NameIsPercentEncodedByteByByte) {
  const struct {
    std::string name, url;
  } cases[] = {
      {"f.csv", "f.csv"},
      {"we ird#1.csv", "we%20ird%231.csv"},
      {"A-z_0~9.csv", "A-z_0~9.csv"},
      {"50%?.csv", "50%25%3F.csv"},
      {"\xC3\xA9t\xC3\xA9.csv", "%C3%A9t%C3%A9.csv"},  // été in UTF-8
      {"\xFF\x80.csv", "%FF%80.csv"},                  // not UTF-8: its bytes, no U+FFFD
      {"a:b;c=d&e+f.csv", "a%3Ab%3Bc%3Dd%26e%2Bf.csv"},
  };
  for (const auto& c : cases) EXPECT_EQ(UrlWritten(PathOf(c.name)), c.url) << c.name;
}

// Python's URL library, resolving the url against the metadata file's URL as
// the CSV metadata's readers do, names the table's own bytes.
TEST_F(CsvMetadataUrlTest, PythonResolvesTheUrlToTheTable) {
  const std::string path = PathOf("we ird#\xFF%.csv");
  const std::string url = UrlWritten(path);
  const char* script =
      "import os, sys, urllib.parse, pathlib\n"
      "metadata = pathlib.Path(sys.argv[1]).as_uri()\n"
      "table = urllib.parse.urlparse(urllib.parse.urljoin(metadata, sys.argv[2]))\n"
      "path = urllib.parse.unquote_to_bytes(table.path)\n"
      "print(path == os.fsencode(sys.argv[3]), table.fragment == '', os.path.exists(path))\n";
  CommandResult run = RunCommand("/usr/bin/python3", {"-c", script, path + "-metadata.json", url, path});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "True True True\n") << url;
}

}  // namespace
}  // namespace lumet
