// SubstituteNumberParam and SubstituteParams as the extension calls them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/host_fixture.h"
#include "tests/support/pascal_text.h"
#include "tests/support/roman_text.h"

namespace {

struct SubstitutionCase {
  std::string text;
  std::vector<std::string> params;
  std::string expected;
};

class SubstituteParamsTest : public HostFixture, public ::testing::WithParamInterface<SubstitutionCase> {};

TEST_P(SubstituteParamsTest, ReplacesInOrder) {
  const SubstitutionCase& c = GetParam();
  Str255 text;
  SetText(text, c.text);
  // One element more than there are parameters keeps data() pointing at a real string when the
  // case has none, while the count passed on stays the true one.
  std::vector<Str255> params(c.params.size() + 1);
  for (size_t i = 0; i < c.params.size(); ++i) SetText(params[i], c.params[i]);
  host::SubstituteParams(text, int16_t(c.params.size()), params.data());
  EXPECT_EQ(Text(text), c.expected);
}

// Placeholders count from 0, so "^1^0^1" with a and b gives b, a, b. In the last case two
// insertions of 200 characters would make 400, and the result stops at 255, the most a Pascal
// string's length byte can state.
INSTANTIATE_TEST_SUITE_P(
    Cases, SubstituteParamsTest,
    ::testing::Values(SubstitutionCase{"Channel ^0: ^1 (^2 at ^3)",
                                       {"3", "sin(t", "missing bracket", "6"},
                                       "Channel 3: sin(t (missing bracket at 6)"},
                      SubstitutionCase{"^1^0^1", {"a", "b"}, "bab"},
                      SubstitutionCase{"^0 and ^2", {"x", "y"}, "x and ^2"},  // beyond the count: kept
                      SubstitutionCase{"^0", {"^1"}, "^1"},                   // inserted text not searched again
                      SubstitutionCase{"cost ^", {"x"}, "cost ^"},            // a trailing caret
                      SubstitutionCase{"^0", {}, "^0"},                       // no parameters
                      SubstitutionCase{"^0^0", {std::string(200, 'a')}, std::string(255, 'a')}));  // cut to 255

// Both ^0 become 7 and ^1 stays, because this service knows a single value. Roman() turns the
// UTF-8 π of the source into the one byte B9 that the expected text holds, so the comparison is
// byte for byte.
TEST_F(HostFixture, SubstituteNumberParamReplacesEveryCaretZero) {
  Str255 text;
  SetText(text, Roman("sin(^0*π*t) ^1 ^0"));
  Str255 value;
  SetText(value, "7");
  host::SubstituteNumberParam(text, value);
  EXPECT_EQ(Text(text), "sin(7*\xB9*t) ^1 7");
}

}  // namespace
