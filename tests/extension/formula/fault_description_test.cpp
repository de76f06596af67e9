// The user's text for each compiler result, from the string list of the built
// bundle's resource file; the expected texts are those of its resource source.
#include <string>

#include "host/core/bundle_loader.h"
#include "lumet/wire_codes.h"
#include "tests/extension/formula/formula_fixture.h"
#include "tests/support/test_paths.h"
#include "toolbox/resources.h"

using namespace formula_test;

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

class FaultDescriptionTest : public FormulaTest {
 protected:
  void SetUp() override {
    FormulaTest::SetUp();
    file_ = OpenResourceFile((BundlePath() + "/" + lumet::BundleResourcePath).c_str());
    ASSERT_NE(file_, -1);
    list_ = Get1Resource(FourCharCode("STR#"), ExtensionStringList);
    ASSERT_NE(list_, nullptr);
  }
  void TearDown() override {
    CloseResFile(file_);  // releases the list
    FormulaTest::TearDown();
  }

  std::string Described(Handle list, int16_t result) {
    Str255 text;
    text[0] = 99;  // whatever the caller's buffer held
    DescribeCompileResult(*gHostServices, list, result, text);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
  }

  int16_t file_ = -1;
  Handle list_ = nullptr;
};

}  // namespace

TEST_F(FaultDescriptionTest, EachResultHasItsText) {
  for (const DescriptionCase& item : DescriptionCases) {
    EXPECT_EQ(Described(list_, item.result), item.text) << item.result;
  }
}

TEST_F(FaultDescriptionTest, NoListHasNoText) { EXPECT_EQ(Described(nullptr, 4), ""); }
