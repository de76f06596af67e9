// Host documents: the JSON form, safe replacement on save, and refusal of
// malformed files.
#include "host/documents/document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/temp_dir_fixture.h"

namespace {

namespace fs = std::filesystem;

class DocumentTest : public TempDirFixture {
 protected:
  void SetUp() override { TempDirFixture::SetUp(); }
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name) << text;
    return (dir / name).string();
  }
};

TEST_F(DocumentTest, RoundTripsThroughTheFile) {
  lumet::HostDocument document;
  document.settings.channelCount = 20;
  document.settings.listSeparator = ';';
  document.settings.decimalSeparator = ',';
  document.settings.rateIndex = 12;
  document.settingsBlock = lumet::StoredBlock{{0x10, 0xC5, 0x00, 0xFF}, lumet::BlockByteOrder::Big};
  std::string path = (dir / "a.lumet").string();
  lumet::WriteDocument(path, document);
  lumet::HostDocument read = lumet::ReadDocument(path);
  EXPECT_EQ(read.settings.channelCount, 20);
  EXPECT_EQ(read.settings.listSeparator, ';');
  EXPECT_EQ(read.settings.decimalSeparator, ',');
  EXPECT_EQ(read.settings.rateIndex, 12);
  ASSERT_TRUE(read.settingsBlock);
  EXPECT_EQ(read.settingsBlock->bytes, (std::vector<uint8_t>{0x10, 0xC5, 0x00, 0xFF}));
  EXPECT_EQ(read.settingsBlock->byteOrder, lumet::BlockByteOrder::Big);
  EXPECT_NE(lumet::DocumentText(document).find("\"hex\": \"10c500ff\""), std::string::npos);
}

TEST_F(DocumentTest, MissingFieldsTakeTheHostDefaults) {
  lumet::HostDocument read = lumet::ReadDocument(Write("b.lumet", R"({"lumetDocument": 1})"));
  EXPECT_EQ(read.settings.channelCount, lumet::HostSettings{}.channelCount);
  EXPECT_FALSE(read.settingsBlock);
}

TEST_F(DocumentTest, SavingReplacesTheOldFileAndLeavesNoTemporary) {
  std::string path = Write("c.lumet", "old");
  lumet::WriteDocument(path, lumet::HostDocument{});
  EXPECT_NO_THROW(lumet::ReadDocument(path));
  int files = 0;
  for (const auto& entry : fs::directory_iterator(dir)) files += entry.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST_F(DocumentTest, SavingWhereNoFileCanBeMadeFailsAndKeepsNothingHalfWritten) {
  EXPECT_THROW(lumet::WriteDocument((dir / "missing" / "d.lumet").string(), lumet::HostDocument{}),
               lumet::DocumentError);
  // A directory in the document's place: the rename fails, the temporary goes.
  fs::create_directories(dir / "e.lumet" / "inside");
  EXPECT_THROW(lumet::WriteDocument((dir / "e.lumet").string(), lumet::HostDocument{}), lumet::DocumentError);
  EXPECT_TRUE(fs::exists(dir / "e.lumet" / "inside"));
  int files = 0;
  for (const auto& entry : fs::directory_iterator(dir)) files += entry.is_regular_file();
  EXPECT_EQ(files, 0);
}

TEST_F(DocumentTest, MalformedDocumentsAreRefused) {
  const char* texts[] = {
      "not json",
      R"({"lumetDocument": 2})",
      R"([1, 2])",
      R"({"lumetDocument": 1, "host": {"listSeparator": ";;"}})",
      R"({"lumetDocument": 1, "host": {"channelCount": "many"}})",
      R"({"lumetDocument": 1, "host": {"channelCount": 70000}})",
      R"({"lumetDocument": 1, "settingsBlock": {"byteOrder": "middle", "hex": "00"}})",
      R"({"lumetDocument": 1, "settingsBlock": {"byteOrder": "big", "hex": "0"}})",
      R"({"lumetDocument": 1, "settingsBlock": {"byteOrder": "big", "hex": "zz"}})",
      R"({"lumetDocument": 1, "settingsBlock": {"byteOrder": "big"}})",
  };
  for (const char* text : texts) {
    EXPECT_THROW(lumet::ReadDocument(Write("bad.lumet", text)), lumet::DocumentError) << text;
  }
  EXPECT_THROW(lumet::ReadDocument((dir / "absent.lumet").string()), lumet::DocumentError);
}

}  // namespace
