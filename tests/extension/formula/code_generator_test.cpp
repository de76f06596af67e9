// Code generation through CompileFormula: the postfix order the priorities
// give, the program block byte for byte, errors, limits and the program's life.
#include <cmath>
#include <cstring>
#include <string>

#include "extension/formula/program_layout.h"
#include "tests/extension/formula/formula_fixture.h"
#include "toolbox/clock.h"

using namespace formula_test;

namespace {

// Compiles formula texts and compares the outcome with an expected listing, byte image, size,
// value or error. Two tables drive the tests of operator order and of errors; the others follow
// one program through nesting, recompilation, failure and exhausted memory. Each Compile call acts
// on the fixture's program_, so a check sees the latest compilation only.
struct CodeCase {
  const char* text;
  const char* code;
};

// Powers group from the left: 2^3^2 is (2^3)^2 = 64, not 512. A leading minus binds looser than ^
// but tighter than *, so -2^2 gives -4 while -t*2 negates t first.
const CodeCase CodeCases[] = {
    {"sin(2*t)+1", "const 2 t * sin const 1 +"},
    {"2^3^2", "const 2 const 3 ^ const 2 ^"},
    {"-2^2", "const 2 const 2 ^ neg"},
    {"1-2-3", "const 1 const 2 - const 3 -"},
    {"-t*2", "t neg const 2 *"},
    {"t-(-t)", "t t neg -"},
    {"1+2*t^2", "const 1 const 2 t const 2 ^ * +"},
    {"mod(2, pulse(t, 0.5))", "const 2 t const 0.5 pulse mod"},
    {"[t+1]*{2}", "t const 1 + const 2 *"},
    {"tri(t)+triangle(t)", "t triangle t triangle +"},
    {"noise(1)+wnoise(2)", "const 1 noise const 2 wnoise +"},
    {"\xB9*t", "const 3.1415926535897931 t *"},
};

// Positions count characters from 1, and blank text reports 0. A sign directly after an operator
// is refused at that operator, so 2*-3 fails at 2, whereas t-(-t) compiles.
const ErrorCase GenerationErrors[] = {
    {"", 4, 0},          {"   ", 4, 0},       {"2 t", 4, 1}, {"2 (t)", 4, 1},
    {"sin t", 4, 1},     {"t+", 4, 2},        {"+t", 4, 1},  {"2*-3", 4, 2},
    {"2^-1", 4, 2},      {"--t", 4, 1},       {"sin", 5, 1}, {"pulse(t)", 5, 1},
    {"pulse(t,)", 5, 8}, {"pulse(,1)", 4, 7}, {"t,t", 4, 2}, {"mod(pulse(t,0.5),2)", 4, 17},
    {"sin(t)-", 4, 7},
};

class CodeGeneratorTest : public FormulaTest {};

}  // namespace

TEST_F(CodeGeneratorTest, PostfixOrder) {
  for (const CodeCase& item : CodeCases) {
    ASSERT_EQ(Compile(item.text).error, 0) << item.text;
    EXPECT_EQ(Disassemble(program_), item.code) << item.text;
  }
}

TEST_F(CodeGeneratorTest, ExampleBlockByteForByte) {
  ASSERT_EQ(Compile("sin(2*t)+1").error, 0);
  // 12 bytes of header and 22 of code: two constants of 9 bytes each and four single-byte opcodes.
  ASSERT_EQ(host::GetHandleSize(program_), 34);
  const uint8_t* block = reinterpret_cast<const uint8_t*>(*program_);
  // Bytes 2 to 11 are copied from the block itself, so the comparison leaves them unchecked.
  const uint8_t expected[34] = {22,       0,        block[2], block[3],  block[4],  block[5], block[6],
                                block[7], block[8], block[9], block[10], block[11], 0x01,     0,
                                0,        0,        0,        0,         0,         0x00,     0x40,  // 2.0
                                0x02,     0x0C,     0x16,     0x01,      0,         0,        0,
                                0,        0,        0,        0xF0,      0x3F,  // 1.0
                                0x0A};
  EXPECT_EQ(std::memcmp(block, expected, 34), 0);
  EXPECT_EQ(Value(0.25), std::sin(0.5) + 1.0);
}

TEST_F(CodeGeneratorTest, ErrorsAndPositions) {
  for (const ErrorCase& item : GenerationErrors) ExpectError(item.text, item.error, item.position);
}

TEST_F(CodeGeneratorTest, NestingTwelveDeep) {
  std::string brackets = std::string(12, '(') + "t" + std::string(12, ')');
  ASSERT_EQ(Compile(brackets).error, 0);
  EXPECT_EQ(Disassemble(program_), "t");
  // Twelve rounds give thirteen t's, all pushed before the first addition, so this tests the
  // evaluation stack as well as the nesting: 13 * 1.5 = 19.5.
  std::string sum = "t";
  for (int i = 0; i < 12; ++i) sum = "t+(" + sum + ")";
  ASSERT_EQ(Compile(sum).error, 0);
  EXPECT_EQ(Value(1.5), 13 * 1.5);
  std::string mixed = "sin(";
  for (int i = 0; i < 11; ++i) mixed += i % 3 == 0 ? "[" : i % 3 == 1 ? "{" : "(";
  mixed += "t";
  // Counting down with the same i % 3 closes each bracket with its own kind, innermost first.
  for (int i = 10; i >= 0; --i) mixed += i % 3 == 0 ? "]" : i % 3 == 1 ? "}" : ")";
  mixed += ")";
  ASSERT_EQ(Compile(mixed).error, 0) << mixed;
  EXPECT_EQ(Disassemble(program_), "t sin");
}

TEST_F(CodeGeneratorTest, RecompilationGivesSameCodeAndNewSeed) {
  ASSERT_EQ(Compile("sin(2*t)+1").error, 0);
  std::vector<uint8_t> first = CodeBytes(program_);
  EXPECT_EQ(SeedOf(program_), 1000.0);
  ASSERT_EQ(Compile("sin(2*t)+1").error, 0);
  EXPECT_EQ(CodeBytes(program_), first);
  // The counting clock moves on by one between the two compilations, so only the seed differs.
  EXPECT_EQ(SeedOf(program_), 1001.0);
}

TEST_F(CodeGeneratorTest, SeedIsTheClockModulo2To31Minus1) {
  const struct {
    uint32_t clock;
    double seed;
  } cases[] = {{2147483646u, 2147483646.0}, {2147483647u, 0.0}, {4294967295u, 1.0}};
  for (const auto& item : cases) {
    UseCountingMicroseconds(item.clock);
    ASSERT_EQ(Compile("t").error, 0);
    EXPECT_EQ(SeedOf(program_), item.seed) << item.clock;
  }
}

TEST_F(CodeGeneratorTest, RecompilationResizesTheProgram) {
  ASSERT_EQ(Compile("t").error, 0);
  Handle kept = program_;
  ASSERT_EQ(Compile("sin(2*t)+1").error, 0);
  // The handle must survive a change of size, from 12 + 1 = 13 bytes to 34 and back, with no
  // second block left alive.
  EXPECT_EQ(program_, kept);
  EXPECT_EQ(host::GetHandleSize(program_), 34);
  EXPECT_EQ(Disassemble(program_), "const 2 t * sin const 1 +");
  ASSERT_EQ(Compile("t").error, 0);
  EXPECT_EQ(host::GetHandleSize(program_), 13);
  EXPECT_EQ(LiveHandles(), 1);
}

TEST_F(CodeGeneratorTest, FailedCompilationReleasesTheProgram) {
  for (const char* text : {"t+", "x", ""}) {
    // Each round starts from a good program, so the failure has something to release and no stale
    // code can be evaluated afterwards.
    ASSERT_EQ(Compile("t").error, 0);
    ASSERT_NE(program_, nullptr);
    EXPECT_NE(Compile(text).error, 0);
    EXPECT_EQ(program_, nullptr) << text;
    EXPECT_EQ(LiveHandles(), 0) << text;
    double result = 1.0;
    EXPECT_FALSE(EvaluateFormula(0.0, program_, &result));
  }
}

TEST_F(CodeGeneratorTest, MemoryFailureIsError8AtPosition1) {
  FailAllocations(true);
  ExpectError("sin(t)", 8, 1);
  FailAllocations(false);
  ASSERT_EQ(Compile("t").error, 0);
  FailAllocations(true);
  // Here a 13-byte program exists and has to grow to 34; when that fails, the old one is released
  // too.
  ExpectError("sin(2*t)+1", 8, 1);
  EXPECT_EQ(LiveHandles(), 0);
}
