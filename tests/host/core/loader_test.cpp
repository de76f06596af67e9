// Loading a bundle: the start-up selectors in the host's order with the
// reference number, and one clear error for each way a bundle can be broken.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/core/host.h"
#include "tests/support/host_fixture.h"
#include "tests/support/test_paths.h"

namespace {

namespace fs = std::filesystem;

// Two different numbers are tried so that a number fixed in the loader cannot pass.
TEST(Loader, StartupSelectorsInOrderWithTheReferenceNumber) {
  for (int16_t reference : {int16_t(7), int16_t(3)}) {
    lumet::Host host;
    host.SetExtensionRef(reference);
    std::vector<int16_t> selectors;
    int16_t handedOver = 0;
    // Selector 0 hands over the reference number during Load, so the number and the observer must
    // both be set before it. Only selector 0's block is read as a ReferenceBlock.
    host.SetCallObserver([&](int16_t selector, void* params) {
      selectors.push_back(selector);
      if (selector == 0) handedOver = static_cast<ReferenceBlock*>(params)->referenceNumber;
    });
    host.Load(BundlePath());
    EXPECT_EQ(selectors, (std::vector<int16_t>{0, 1, 2, 4}));
    EXPECT_EQ(handedOver, reference);
    EXPECT_EQ(host.ExtensionRef(), reference);
    EXPECT_TRUE(host.IsLoaded());
  }
}

// Each test starts from a bundle with its folders but no code, then adds or removes one thing to
// reach one particular error.
class LoaderFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number keeps test programs running at the same time apart. TearDown removes the
    // parent folder, and with it the bundle.
    bundle = fs::temp_directory_path() / ("lumet-loader-" + std::to_string(::getpid())) / "Broken.bundle";
    fs::create_directories(bundle / "Contents/Linux");
    fs::create_directories(bundle / "Contents/Resources");
  }
  void TearDown() override { fs::remove_all(bundle.parent_path()); }
  std::string LoadError() {
    lumet::Host host;
    try {
      host.Load(bundle.string());
    } catch (const lumet::BundleError& error) {
      EXPECT_FALSE(host.IsLoaded());
      return error.what();
    }
    // If Load succeeds, this word is compared with the expected error and the test fails. An
    // exception of another type is not caught here and fails the test too.
    return "loaded";
  }
  fs::path bundle;
};

TEST_F(LoaderFailure, MissingFolder) {
  fs::remove_all(bundle);
  EXPECT_EQ(LoadError(), "cannot load bundle " + bundle.string() + ": no such bundle folder");
}

TEST_F(LoaderFailure, MissingCode) {
  EXPECT_EQ(LoadError(), "cannot load bundle " + bundle.string() + ": Contents/Linux/wavelore.so is missing");
}

TEST_F(LoaderFailure, CodeThatIsNotALibrary) {
  std::ofstream(bundle / "Contents/Linux/wavelore.so") << "not a shared object";
  std::string error = LoadError();
  // Only the start of the message is fixed; the reason after it is left open, provided that the
  // whole stays on one line.
  EXPECT_EQ(error.rfind("cannot load bundle " + bundle.string() + ": ", 0), 0u) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos);
}

TEST_F(LoaderFailure, CodeWithoutMain1) {
  // The library is copied under the name the host looks for, so loading gets past the missing-file
  // check and stops at the missing entry point.
  fs::copy_file(CODE_WITHOUT_MAIN1, bundle / "Contents/Linux/wavelore.so");
  EXPECT_EQ(LoadError(), "cannot load bundle " + bundle.string() + ": the code exports no Main1");
}

TEST(Loader, SecondLoadIsRefused) {
  lumet::Host host;
  host.Load(BundlePath());
  // A host takes one bundle in its life: even the same path is refused the second time.
  EXPECT_THROW(host.Load(BundlePath()), lumet::BundleError);
}

TEST(Loader, CallBeforeLoadIsAnError) {
  lumet::Host host;
  // Calling too early is a mistake in the program and not a broken bundle, hence logic_error.
  EXPECT_THROW(host.Call(1, nullptr), std::logic_error);
}

using LoaderWithExtension = HostFixture;

// The reference number of selector 0 comes back with the services that take it.
TEST_F(LoaderWithExtension, ReferenceNumberReachesMapExtensionId) {
  CREATE_INSTANCE(instance);
  // The items must exist before the first one is read below.
  ASSERT_FALSE(host().ExtensionItems().empty());
  // The item carries the mapped number, and mapping it back must give the extension's own 16385
  // together with reference 7, so both made the round trip.
  std::optional<lumet::ExtensionIdMapping> mapping = host().UnmapExtensionId(host().ExtensionItems()[0].hostId);
  ASSERT_TRUE(mapping.has_value());
  EXPECT_EQ(mapping->extensionRef, 7);
  EXPECT_EQ(mapping->extensionId, 16385);
  host().DisposeInstance(instance);
}

}  // namespace
