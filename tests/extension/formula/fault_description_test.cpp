// The user's text for each compiler result, read from the built bundle's
// resource file; the expected texts are those of its resource source.
#include <gtest/gtest.h>

#include <string>

#include "extension/formula/formula_engine.h"
#include "host/core/bundle_loader.h"
#include "tests/support/test_paths.h"
#include "toolbox/resources.h"

namespace {

struct DescriptionCase {
  int16_t result;
  const char* text;
};

const DescriptionCase DescriptionCases[] = {
    {0, "Formula OK"},
    {1, "this character cannot be used in a formula"},
    {4, "a value is missing (empty formula or brackets, or an operator without a value)"},
    {9, "the formula could not be read"},
};

std::string Described(int16_t file, int16_t result) {
  Str255 text;
  text[0] = 99;  // whatever the caller's buffer held
  DescribeCompileResult(file, result, text);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

class FaultDescriptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = OpenResourceFile((BundlePath() + "/" + lumet::BundleResourcePath).c_str());
    ASSERT_NE(file_, -1);
  }
  void TearDown() override { CloseResFile(file_); }
  int16_t file_ = -1;
};

}  // namespace

TEST_F(FaultDescriptionTest, EachResultHasItsText) {
  for (const DescriptionCase& item : DescriptionCases) {
    EXPECT_EQ(Described(file_, item.result), item.text) << item.result;
  }
}

TEST_F(FaultDescriptionTest, LeavesTheCurrentFileAsItWas) {
  const int16_t other = OpenResourceFile((LumetBinDir() + "/lumet.rsrc").c_str());
  ASSERT_NE(other, -1);
  ASSERT_EQ(CurResFile(), other);
  EXPECT_EQ(Described(file_, 4).substr(0, 7), "a value");
  EXPECT_EQ(CurResFile(), other);
  CloseResFile(other);
}

TEST_F(FaultDescriptionTest, AFileThatIsNotOpenHasNoText) {
  EXPECT_EQ(Described(int16_t(file_ + 100), 4), "");
  EXPECT_EQ(Described(-1, 4), "");
}
