// Sessions on documents and raw blocks of either byte order through the built
// bundle, and saving the document back when the extension stores settings.
#include "host/documents/session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/settings/settings_host.h"
#include "tests/support/host_fixture.h"
#include "tests/support/settings_block_builder.h"
#include "tests/support/settings_messages.h"
#include "tests/support/temp_dir_fixture.h"
#include "tests/support/test_paths.h"

using namespace testing_settings;

namespace {

namespace fs = std::filesystem;

// Writes a document or a raw block into the temporary folder, opens a session on it and reads the
// outcome from the loaded instance's data. The member layout describes the expected settings once:
// SetUp fills it, DocumentWith and BlockFile encode it, and ExpectSpecLoaded checks the same
// values. A test must call Open before it uses session, and host services called directly
// afterwards go through the table that Open recorded.
class SessionTest : public TempDirFixture {
 protected:
  void SetUp() override {
    TempDirFixture::SetUp();
    layout = testing_blocks::DefaultBlockLayout();
    // Differs from the 10 that DocumentWith puts into the document's own settings and from the 8
    // seen when a block can't be read, so finding 12 proves that the block was delivered.
    layout.rateIndex = 12;
    layout.entries[2] = {1, 1, 9, 2, 5.0f, -5.0f, "mA", "2*t"};
  }
  void TearDown() override {
    // The session goes first, so its instance is gone before the global service table is cleared
    // and the base fixture tears down.
    session.reset();
    gHostServices = nullptr;
    TempDirFixture::TearDown();
  }
  std::string DocumentWith(ByteOrder order) {
    lumet::HostDocument document;
    document.settings.channelCount = 8;
    document.settings.rateIndex = 10;
    // The tag must name the order the bytes were really built in; the test's ByteOrder and the
    // host's BlockByteOrder are separate types, hence the mapping.
    document.settingsBlock =
        lumet::StoredBlock{testing_blocks::BuildCompactBlock(layout, order),
                           order == ByteOrder::Big ? lumet::BlockByteOrder::Big : lumet::BlockByteOrder::Little};
    std::string path = (dir / "doc.lumet").string();
    lumet::WriteDocument(path, document);
    return path;
  }
  std::string BlockFile(ByteOrder order) {
    std::vector<uint8_t> bytes = testing_blocks::BuildCompactBlock(layout, order);
    std::string path = (dir / "block.bin").string();
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before its path is returned.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
  }
  // Takes the options by value, so the bundle path is added to a copy and the caller can still
  // read its own documentPath afterwards.
  void Open(lumet::SessionOptions options) {
    options.bundlePath = BundlePath();
    session = lumet::OpenSession(options);
    RecordServiceTable(session->host());
  }
  void ExpectSpecLoaded() {
    const LocalDataType& data = Data(session->instance());
    EXPECT_EQ(data.rateIndex, 12);
    const ChannelSettings& ch = data.channels[2];
    EXPECT_EQ(ch.enabled, 1);
    EXPECT_EQ(ch.top, 5.0);
    EXPECT_EQ(ch.rangeIndex, 9);
    EXPECT_EQ(Text(ch.units), "mA");
    EXPECT_EQ(Text(ch.formula), "2*t");
    // Other alerts are tolerated; only a last alert that reports unreadable settings fails.
    EXPECT_TRUE(session->host().Alerts().empty() ||
                session->host().Alerts().back().find("could not be read") == std::string::npos);
  }

  testing_blocks::BlockLayout layout;
  std::unique_ptr<lumet::Session> session;
};

TEST_F(SessionTest, DocumentOfEitherByteOrderIsDelivered) {
  for (ByteOrder order : {ByteOrder::Little, ByteOrder::Big}) {
    lumet::SessionOptions options;
    options.documentPath = DocumentWith(order);
    Open(options);
    EXPECT_EQ(session->host().Settings().channelCount, 8);
    EXPECT_EQ(Data(session->instance()).channelCount, 8);
    ExpectSpecLoaded();
    // Without this, Open would create the second session while the first is still alive, since
    // assignment destroys the old one last.
    session.reset();
  }
}

TEST_F(SessionTest, RawBlockOfEitherByteOrderIsDelivered) {
  for (auto [order, name] : {std::pair{ByteOrder::Little, lumet::BlockByteOrder::Little},
                             std::pair{ByteOrder::Big, lumet::BlockByteOrder::Big}}) {
    lumet::SessionOptions options;
    options.blockPath = BlockFile(order);
    // The file holds nothing but the block's bytes, so the order has to be told to the session
    // separately.
    options.blockByteOrder = name;
    Open(options);
    ExpectSpecLoaded();
    session.reset();
  }
}

TEST_F(SessionTest, BrokenStoredBlockLeavesTheDefaultsAndSaysSo) {
  std::vector<uint8_t> bytes = testing_blocks::BuildCompactBlock(layout);
  // Cutting three bytes off the end makes the block incomplete while its beginning stays intact.
  // The checks for rate 8 and a disabled channel 2 then show that nothing of the readable part (12
  // and 1) was taken over.
  bytes.resize(bytes.size() - 3);
  lumet::HostDocument document;
  document.settingsBlock = lumet::StoredBlock{bytes, lumet::BlockByteOrder::Little};
  lumet::SessionOptions options;
  options.documentPath = (dir / "broken.lumet").string();
  lumet::WriteDocument(*options.documentPath, document);
  Open(options);
  EXPECT_EQ(Data(session->instance()).rateIndex, 8);
  EXPECT_EQ(Data(session->instance()).channels[2].enabled, 0);
  ASSERT_FALSE(session->host().Alerts().empty());
  EXPECT_EQ(session->host().Alerts().back(),
            "The stored Wavelore settings could not be read. The current settings were kept.");
}

TEST_F(SessionTest, StoredSettingsAreSavedBackAndHandedToTheInstance) {
  lumet::SessionOptions options;
  options.documentPath = DocumentWith(ByteOrder::Big);
  Open(options);
  layout.entries[2].formula = "3*t";
  // Built without an order argument and expected back as Little, while the document began as Big:
  // saving must replace the byte order tag together with the bytes.
  std::vector<uint8_t> stored = testing_blocks::BuildCompactBlock(layout);
  host::StoreSettingsBlock(host::MapExtensionId(57346, session->host().ExtensionRef()), 0, int16_t(stored.size()),
                           stored.data());
  EXPECT_EQ(session->SaveCount(), 1);
  lumet::HostDocument saved = lumet::ReadDocument(*options.documentPath);
  ASSERT_TRUE(saved.settingsBlock);
  EXPECT_EQ(saved.settingsBlock->bytes, stored);
  EXPECT_EQ(saved.settingsBlock->byteOrder, lumet::BlockByteOrder::Little);
  // The host's own settings survive a save that was caused by the extension's block.
  EXPECT_EQ(saved.settings.channelCount, 8);
  EXPECT_EQ(Text(Data(session->instance()).channels[2].formula), "3*t");
}

TEST_F(SessionTest, NoDocumentMeansNothingIsWritten) {
  Open({});
  std::vector<uint8_t> stored = testing_blocks::BuildCompactBlock(layout);
  host::StoreSettingsBlock(0, 0, int16_t(stored.size()), stored.data());
  EXPECT_EQ(session->SaveCount(), 0);
  // The block is still delivered to the instance; without a document only the saving is left out.
  EXPECT_EQ(Text(Data(session->instance()).channels[2].formula), "2*t");
}

TEST_F(SessionTest, MissingFilesAreDocumentErrors) {
  lumet::SessionOptions options;
  options.bundlePath = BundlePath();
  options.documentPath = (dir / "absent.lumet").string();
  EXPECT_THROW(lumet::OpenSession(options), lumet::DocumentError);
  // Cleared so that the missing block file alone can cause the second error.
  options.documentPath.reset();
  options.blockPath = (dir / "absent.bin").string();
  EXPECT_THROW(lumet::OpenSession(options), lumet::DocumentError);
}

}  // namespace
