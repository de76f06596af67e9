// lumet eval, run as a person runs it: values, code, faults with their
// position and message, separators, seeds and usage errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_command.h"

namespace {

CommandResult RunEval(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "eval");
  return RunLumet(arguments);
}

struct ValueCase {
  std::vector<std::string> arguments;
  std::string out;
};

const ValueCase ValueCases[] = {
    {{"sin(2*t)+1", "0", "0.25"}, "1\n1.479425538604203\n"},
    {{"t"}, "0\n"},
    {{"2*\xCF\x80*t", "1"}, "6.2831853071795862\n"},            // π
    {{"\xE2\x88\x8F+\xC2\xA0t", "1"}, "4.1415926535897931\n"},  // ∏ and a no-break space
    {{"0.3"}, "0.30000000000000004\n"},
    {{"--list-separator", ";", "--decimal-separator", ",", "mod(t;1,5)", "4"}, "1\n"},
    {{"--seed", "0", "noise(1)", "0", "1"}, "-7.7459599999999993\n-7.7459599999999993\n"},
    // --seed N starts the microsecond clock at N, as record's does, and the
    // compilation's one reading makes N mod (2^31 - 1) the program's seed:
    // ((16807 N mod (2^31 - 1)) / (2^31 - 1) - 0.5) * 2 for wnoise(1), and -1
    // for N = 2^31 - 1, whose seed 0 always draws 0.
    {{"--seed", "1", "wnoise(1)", "0"}, "-0.99998434726148111\n"},
    {{"--seed", "2147483647", "wnoise(1)", "0"}, "-1\n"},
    {{"--seed", "2147483648", "wnoise(1)", "0"}, "-0.99998434726148111\n"},
    {{"t", "-4", "1e-3", "inf"}, "-4\n0.001\ninf\n"},
    {{"sin(t)", "inf", "0"}, "nan\n0\n"},  // sin(inf) has its sign bit set
    {{"--code", "sin(2*t)+1", "0"},
     "code length 22\n01 00 00 00 00 00 00 00 40 02 0c 16 01 00 00 00 00 00 00 f0 3f 0a\n1\n"},
};

}  // namespace

TEST(EvalCommand, Values) {
  for (const ValueCase& item : ValueCases) {
    CommandResult outcome = RunEval(item.arguments);
    EXPECT_EQ(outcome.exitCode, 0) << item.arguments[0] << "\n" << outcome.err;
    EXPECT_EQ(outcome.out, item.out) << item.arguments[0];
  }
}

TEST(EvalCommand, CompileErrorShowsCodePositionMessageAndCaret) {
  CommandResult outcome = RunEval({"mod(pulse(t,0.5),2)", "1"});
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_EQ(outcome.out, "");
  // The message is string 14 of the bundle's list, as its resource source has it.
  EXPECT_EQ(outcome.err,
            "error 4 at position 17: a value is missing (empty formula or brackets, or an operator without a value)\n"
            "mod(pulse(t,0.5),2)\n                ^\n");
}

TEST(EvalCommand, CaretCountsCharactersNotBytes) {
  CommandResult outcome = RunEval({"\xCF\x80*#"});
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_EQ(outcome.err.substr(0, 22), "error 1 at position 3:");
  EXPECT_EQ(outcome.err.substr(outcome.err.find('\n') + 1), "\xCF\x80*#\n  ^\n");
}

// The formula is shown as the terminal may show it: a control character as
// \xHH (an escape sequence never reaches the terminal), the caret under the fault.
TEST(EvalCommand, ControlCharactersInTheFormulaAreShownEscaped) {
  const struct {
    std::string formula, shown;
  } cases[] = {
      {"sin(t)\x1b]0;pwned\x07+", "sin(t)\\x1b]0;pwned\\x07+\n      ^\n"},
      {"1+\t#", "1+\\x09#\n      ^\n"},
  };
  for (const auto& c : cases) {
    CommandResult outcome = RunEval({c.formula});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.err.substr(outcome.err.find('\n') + 1), c.shown);
  }
}

TEST(EvalCommand, UsageErrorsExitWith2) {
  const std::vector<std::vector<std::string>> cases = {
      {}, {"t", "abc"}, {"--list-separator", ";;", "t"}, {"--seed", "-1", "t"}, {"--seed", "4294967296", "t"},
  };
  for (const auto& arguments : cases) {
    CommandResult outcome = RunEval(arguments);
    EXPECT_EQ(outcome.exitCode, 2) << (arguments.empty() ? "(none)" : arguments[0]) << "\n" << outcome.err;
  }
}

// A formula longer than a channel holds is refused once it compiles; one that
// does not compile reports its fault first, whatever its length.
TEST(EvalCommand, FormulaLongerThanAChannelHoldsIsRefusedAfterCompiling) {
  const std::string longest = "t" + std::string(126, ' ');  // 127 characters
  CommandResult fits = RunEval({longest, "2"});
  EXPECT_EQ(fits.exitCode, 0) << fits.err;
  EXPECT_EQ(fits.out, "2\n");

  CommandResult tooLong = RunEval({"--code", longest + " ", "2"});
  EXPECT_EQ(tooLong.exitCode, 1);
  EXPECT_EQ(tooLong.out, "");
  EXPECT_EQ(tooLong.err, "the formula compiles, but a channel holds at most 127 characters, not 128\n");

  CommandResult faulty = RunEval({"t" + std::string(140, ' ') + "#"});
  EXPECT_EQ(faulty.exitCode, 1);
  EXPECT_EQ(faulty.err.substr(0, 24), "error 1 at position 142:");
}

// A formula too long or with a character Mac OS Roman lacks cannot compile,
// like any other: exit 1, with one line that says why.
TEST(EvalCommand, FormulasThatCannotBeCompiledForAnyReasonExitWith1) {
  const struct {
    std::string formula;
    std::string error;
  } cases[] = {
      {std::string(256, 't'), "lumet: the formula is longer than 255 characters\n"},
      // no Mac OS Roman character for the emoji
      {"\xE2\x82\xAC\xE2\x82\xAC\xF0\x9F\x98\x80", "lumet: the formula is not UTF-8 text that Mac OS Roman can hold\n"},
  };
  for (const auto& c : cases) {
    CommandResult outcome = RunEval({c.formula});
    EXPECT_EQ(outcome.exitCode, 1) << c.formula;
    EXPECT_EQ(outcome.err, c.error);
  }
}
