// The scanner through CompileFormula: the constants' exact bits, words and
// separators, and every scan error with its position.
#include <cmath>
#include <string>

#include "tests/extension/formula/formula_fixture.h"
#include "toolbox/mac_roman.h"

using namespace formula_test;

namespace {

// Checks how formula text is split into numbers, words, blanks and separators, observed through
// CompileFormula. Accepted texts are judged by their value or by comparing their disassembly with
// that of a reference spelling; rejected ones go through ExpectError, which checks the error code
// and the position, counted from 1. The limits on text, tokens and constants are tried at the last
// accepted size, and those on tokens and constants also one step beyond.
struct ConstantCase {
  const char* text;
  double value;
};

// Numbers are built digit by digit, so their bits differ from the nearest double.
const ConstantCase ConstantCases[] = {
    {"0.3", 0.30000000000000004},
    {"1e-6", 1.0000000000000002e-06},
    {".5", 0.5},
    {"5.", 5.0},
    {".", 0.0},
    {"1e3", 1000.0},
    {"1E+3", 1000.0},
    {"e", 2.718281828459045},
    {"E", 2.718281828459045},
    {"\xB9", 3.141592653589793},
    {"\xB8", 3.141592653589793},
    {"007", 7.0},
    {"1e400", HUGE_VAL},
    {"1e-400", 0.0},
};

// Each row holds a text, its error code and its position. A malformed word is reported at its
// first character, so t+2x fails at 3 and not at the x. A bracket left open is reported at the end
// of the text, trailing blanks included: 5 for sin(t and 7 with two blanks after it.
const ErrorCase ScanErrors[] = {
    {"Pi", 3, 1},    {"pi", 3, 1},    {"sin2", 3, 1},    {"t2", 3, 1},   {"1e", 3, 1},   {"1e+", 3, 1},
    {"1e5.2", 3, 1}, {"1.2.3", 3, 1}, {"2t", 3, 1},      {"2(t)", 3, 1}, {"t+2x", 3, 3}, {"sin(t]", 2, 6},
    {"t)", 2, 2},    {"sin(t", 2, 5}, {"sin(t  ", 2, 7}, {"(t}", 2, 3},  {")", 4, 1},    {"()", 4, 2},
    {"sin()", 4, 5}, {"t\n", 1, 2},   {"\nt", 1, 1},     {"t#", 1, 2},   {"t;1", 1, 2},
};

// Every word of the language in lower, upper and mixed case. Seven start with
// A, the first letter that folding changes, so a fold that misses it fails them.
struct KeywordSpelling {
  const char* lower;
  const char* upper;
  // A single letter has no mixed form, so t and e repeat the capital here.
  const char* mixed;
  const char* arguments;  // what follows the word in the formula compiled
};

const KeywordSpelling KeywordSpellings[] = {
    {"t", "T", "T", ""},
    {"e", "E", "E", ""},
    {"exp", "EXP", "ExP", "(t)"},
    {"ln", "LN", "lN", "(t)"},
    {"sin", "SIN", "SiN", "(t)"},
    {"cos", "COS", "cOs", "(t)"},
    {"tan", "TAN", "TaN", "(t)"},
    {"abs", "ABS", "AbS", "(t)"},
    {"sqrt", "SQRT", "SqRt", "(t)"},
    {"atan", "ATAN", "aTaN", "(t)"},
    {"asin", "ASIN", "AsIn", "(t)"},
    {"acos", "ACOS", "aCoS", "(t)"},
    {"int", "INT", "InT", "(t)"},
    {"sign", "SIGN", "sIgN", "(t)"},
    {"triangle", "TRIANGLE", "TrIaNgLe", "(t)"},
    {"tri", "TRI", "tRi", "(t)"},
    {"noise", "NOISE", "NoIsE", "(t)"},
    {"wnoise", "WNOISE", "wNoIsE", "(t)"},
    {"log", "LOG", "LoG", "(t)"},
    {"cosh", "COSH", "CoSh", "(t)"},
    {"sinh", "SINH", "sInH", "(t)"},
    {"tanh", "TANH", "TaNh", "(t)"},
    {"acosh", "ACOSH", "AcOsH", "(t)"},
    {"asinh", "ASINH", "aSiNh", "(t)"},
    {"atanh", "ATANH", "AtAnH", "(t)"},
    {"erf", "ERF", "ErF", "(t)"},
    {"gamma", "GAMMA", "GaMmA", "(t)"},
    {"pulse", "PULSE", "PuLsE", "(t,0.5)"},
    {"mod", "MOD", "mOd", "(t,0.5)"},
};

class ScannerTest : public FormulaTest {};

}  // namespace

TEST_F(ScannerTest, ConstantsHaveTheirExactBits) {
  for (const ConstantCase& item : ConstantCases) {
    ASSERT_EQ(Compile(item.text).error, 0) << item.text;
    // None of these formulas uses t, so the default of 0 will do.
    double value = Value();
    EXPECT_EQ(Bits(value), Bits(item.value)) << item.text << " gave " << value;
  }
}

TEST_F(ScannerTest, ErrorsAndPositions) {
  for (const ErrorCase& item : ScanErrors) ExpectError(item.text, item.error, item.position);
}

TEST_F(ScannerTest, WordsAreFoldedAndWhitespaceIgnored) {
  ASSERT_EQ(Compile("sin(t)").error, 0);
  // Kept as text because the next Compile replaces program_.
  std::string reference = Disassemble(program_);
  // Tab, carriage return, no-break space and underscore count as blanks beside the space. A line
  // feed does not: ScanErrors expects error 1 for it.
  const std::string blanks = std::string(" sin\t(\rt") + char(NoBreakSpace) + ")_";
  for (const std::string& text : {std::string("SIN(T)"), std::string("Sin(t)"), std::string("sin_(t)"), blanks}) {
    ASSERT_EQ(Compile(text).error, 0) << text;
    EXPECT_EQ(Disassemble(program_), reference) << text;
  }
}

TEST_F(ScannerTest, KeywordsReadAlikeInAnyCase) {
  for (const KeywordSpelling& item : KeywordSpellings) {
    ASSERT_EQ(Compile(std::string(item.lower) + item.arguments).error, 0) << item.lower;
    const std::string reference = Disassemble(program_);
    // The lower-case spelling is the reference, so a word that compiled to the wrong opcode in all
    // three cases would pass here; this test covers only the folding.
    for (const char* spelling : {item.upper, item.mixed}) {
      const std::string text = std::string(spelling) + item.arguments;
      ASSERT_EQ(Compile(text).error, 0) << text;
      EXPECT_EQ(Disassemble(program_), reference) << text;
    }
  }
}

TEST_F(ScannerTest, SwappedSeparators) {
  // The argument separator comes first, then the decimal sign, the reverse of the places the comma
  // has in the default pair.
  const uint16_t separators = PackSeparators(';', ',');
  ASSERT_EQ(Compile("mod(t;1,5)", separators).error, 0);
  EXPECT_EQ(Disassemble(program_), "t const 1.5 mod");
  // 1.5 goes into 4 twice, which leaves 4 - 3 = 1.
  EXPECT_EQ(Value(4.0), 1.0);
  // The comma is now a number, so it no longer separates arguments.
  ExpectError("mod(t,1)", 5, 1, separators);
}

TEST_F(ScannerTest, TextOf255Characters) {
  // Six characters and 249 blanks make 255, the most a Pascal string's length byte can express.
  std::string padded = "sin(t)" + std::string(249, ' ');
  ASSERT_EQ(padded.size(), 255u);
  ASSERT_EQ(Compile(padded).error, 0);
  std::string last = std::string(254, ' ') + "#";
  // The last possible position, which a signed byte could not hold.
  ExpectError(last, 1, 255);
  std::string closing = std::string(254, '_') + "t";
  ASSERT_EQ(Compile(closing).error, 0);
  EXPECT_EQ(Value(3.0), 3.0);
}

TEST_F(ScannerTest, TokenLimit) {
  // 64 t's joined by 63 pluses: 127 tokens.
  std::string formula = "t";
  for (int i = 1; i < 64; ++i) formula += "+t";
  ASSERT_EQ(Compile(formula).error, 0);
  EXPECT_EQ(Value(1.0), 64.0);
  // Each token is one character here, so the position equals the token's number: the added plus is
  // the 128th and fails before the t is reached.
  ExpectError(formula + "+t", 6, 128);
  ExpectError(formula + ",", 6, 128);  // the separator counts as a token too
}

TEST_F(ScannerTest, ConstantLimit) {
  std::string formula = "1";
  for (int i = 1; i < 63; ++i) formula += "+1";
  // Equal constants are not merged: 63 ones fill the limit, and the next constant fails whatever
  // its value.
  ASSERT_EQ(Compile(formula).error, 0);
  EXPECT_EQ(Value(), 63.0);
  // The 64th constant is only the 127th token, still within the token limit, so the error is 7 and
  // not 6.
  ExpectError(formula + "+2", 7, 127);
  // The named constant e takes a place like a written number.
  ExpectError(formula + "+e", 7, 127);
}

TEST_F(ScannerTest, MinusIsUnaryAfterOpeningBracketOrSeparator) {
  EXPECT_EQ(ValueOf("(-t)", 2.0), -2.0);
  // The quotient 2.5 / -1 is cut to -2, which leaves 2.5 - 2 = 0.5, with the sign of the first
  // operand.
  EXPECT_EQ(ValueOf("mod(t, -1)", 2.5), 0.5);
  EXPECT_EQ(ValueOf("-t*2", 3.0), -6.0);
}
