// The resource-file format: a round trip, and the malformed files a reader
// must refuse instead of reading outside the file.
#include "toolbox/resource_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/scratch_files.h"

namespace {

// Turns three sample resources into file bytes and back, then damages such bytes in one place at a
// time and expects the parser to refuse them with a message and no entries. The sample holds the
// edge cases the format must carry: a zero byte in the data, a negative ID, an empty name and
// empty data.
std::vector<ResourceEntry> Sample() {
  return {{FourCharCode("STR#"), 210, "Strings", std::string("\0\1\3abc", 6)},
          {FourCharCode("MENU"), -5, "", "menu bytes"},
          {FourCharCode("DATA"), 0, "empty", ""}};
}

TEST(ResourceFileFormat, RoundTripKeepsTypesIdsNamesAndBytes) {
  std::vector<ResourceEntry> read;
  std::string error;
  ASSERT_TRUE(ParseResourceFile(SerializeResourceFile(Sample()), read, &error)) << error;
  ASSERT_EQ(read.size(), 3u);
  for (size_t index = 0; index < read.size(); ++index) {
    EXPECT_EQ(read[index].type, Sample()[index].type);
    EXPECT_EQ(read[index].id, Sample()[index].id);
    EXPECT_EQ(read[index].name, Sample()[index].name);
    EXPECT_EQ(read[index].data, Sample()[index].data);
  }
}

TEST(ResourceFileFormat, HeaderStartsWithMagicVersionAndCount) {
  const std::string bytes = SerializeResourceFile(Sample());
  // The explicit length keeps the zero bytes, at which a plain literal would end.
  EXPECT_EQ(bytes.substr(0, 8), std::string("WLRF\0\1\0\3", 8));
}

void PutU32(std::string& bytes, size_t at, uint32_t value) {
  // Most significant byte first: 0x10000 is written as 0, 1, 0, 0. The four bytes must already
  // exist.
  for (int index = 0; index < 4; ++index) bytes[at + index] = char(value >> (24 - 8 * index));
}

struct Corruption {
  const char* what;
  // A plain function pointer is enough, as the lambdas below capture nothing.
  void (*apply)(std::string& bytes);
};

// The offsets follow the layout: a 20-byte header, with the count at 6 and the data offset at 16,
// then 16-byte map entries. Within an entry, type and ID fill the first 6 bytes, the name offset
// is at 6, the data offset at 8 and the length at 12. So 20 + 16 is the second entry, and copying
// 6 bytes there repeats the first one's type and ID.
const Corruption Corruptions[] = {
    {"bad magic", [](std::string& b) { b[0] = 'X'; }},
    {"other version", [](std::string& b) { b[5] = 2; }},
    {"truncated header", [](std::string& b) { b.resize(12); }},
    {"count beyond the map", [](std::string& b) { b[6] = char(0x7F); }},
    {"data offset past the end", [](std::string& b) { PutU32(b, 16, 0x7FFFFFFF); }},
    {"resource length past the end", [](std::string& b) { PutU32(b, 20 + 12, 0xFFFFFFF0); }},
    {"resource offset past the end", [](std::string& b) { PutU32(b, 20 + 8, 0x10000); }},
    {"name offset past its area", [](std::string& b) { b[20 + 6] = 0x70; }},
    {"duplicate type and id", [](std::string& b) { b.replace(20 + 16, 6, b.substr(20, 6)); }},
    {"file cut inside the data", [](std::string& b) { b.resize(b.size() - 3); }},
};

TEST(ResourceFileFormat, MalformedFilesAreRefused) {
  for (const Corruption& corruption : Corruptions) {
    std::string bytes = SerializeResourceFile(Sample());
    corruption.apply(bytes);
    // Starts with one blank entry, so the check for an empty list proves that the parser cleared
    // it.
    std::vector<ResourceEntry> read{{}};
    std::string error;
    EXPECT_FALSE(ParseResourceFile(bytes, read, &error)) << corruption.what;
    EXPECT_TRUE(read.empty()) << corruption.what;
    EXPECT_FALSE(error.empty()) << corruption.what;
  }
}

TEST(ResourceFileFormat, WritingIntoAMissingFolderFailsCleanly) {
  std::string error;
  EXPECT_FALSE(WriteResourceFile(ScratchPath("no/such/folder/x.rsrc"), Sample(), &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
