// Every row of the opcode table, through the real compiler and both
// evaluators: each spelling compiles to its opcode where its syntax puts the
// operands, and each evaluator applies the row's routine. A new row is covered
// without a new case.
#include "extension/formula/opcode_table.h"

#include <cmath>
#include <string>
#include <vector>

#include "tests/extension/formula/formula_fixture.h"

using namespace formula_test;

namespace {

struct Usage {
  std::string text;
  std::string code;
};

// The formula that uses row's spelling with t (and 0.5 as a second operand),
// and the disassembly it must give.
Usage UsageOf(const OpcodeInfo& row, const char* spelling) {
  const std::string name = row.name;
  switch (row.syntax) {
    case Syntax::Operand:
      return {spelling, name};
    case Syntax::Infix:
      return {std::string("t") + spelling + "0.5", "t const 0.5 " + name};
    case Syntax::Prefix:
      return {std::string(spelling) + "t", "t " + name};
    case Syntax::Function:
      if (row.arity == 2) return {std::string(spelling) + "(t, 0.5)", "t const 0.5 " + name};
      return {std::string(spelling) + "(t)", "t " + name};
  }
  return {};
}

// What the row's routine gives for the usage above at t (seed the generator's state).
double Expected(const OpcodeInfo& row, double t, double& seed) {
  switch (row.operation) {
    case Operation::Literal:
      return std::exp(1.0);
    case Operation::Variable:
      return t;
    case Operation::Unary:
      return row.unary(t);
    case Operation::Binary:
      return row.binary(t, 0.5);
    case Operation::Draw:
      return row.draw(t, seed);
  }
  return 0.0;
}

class OpcodeTableTest : public FormulaTest {};

}  // namespace

TEST_F(OpcodeTableTest, EveryRowHasItsCodeAndName) {
  for (const OpcodeInfo& row : OpcodeTable) {
    const OpcodeInfo* found = FindOpcode(uint8_t(row.code));
    ASSERT_EQ(found, &row) << row.name;
    EXPECT_STREQ(OpcodeName(uint8_t(row.code)), row.name);
    EXPECT_EQ(row.stackEffect, 1 - row.arity) << row.name;
  }
  for (int code : {0, 3, 9, 15, 36, 49, 62, 99, 100, 255}) EXPECT_EQ(OpcodeName(uint8_t(code)), nullptr) << code;
}

TEST_F(OpcodeTableTest, EverySpellingCompilesToItsRow) {
  for (const OpcodeInfo& row : OpcodeTable) {
    for (const char* spelling : row.spellings) {
      if (spelling == nullptr) continue;
      const Usage usage = UsageOf(row, spelling);
      ASSERT_EQ(Compile(usage.text).error, 0) << usage.text;
      EXPECT_EQ(Disassemble(program_), usage.code) << usage.text;
    }
  }
  // The constant has no keyword of its own; e is a named constant.
  ASSERT_EQ(Compile("e").error, 0);
  EXPECT_EQ(Disassemble(program_), "const 2.7182818284590451");
}

TEST_F(OpcodeTableTest, BothEvaluatorsApplyTheRowsRoutine) {
  const double t = 0.375;
  const double startSeed = 12345.0;
  for (const OpcodeInfo& row : OpcodeTable) {
    if (row.syntax == Syntax::Operand) continue;
    const Usage usage = UsageOf(row, row.spellings[0]);
    ASSERT_EQ(Compile(usage.text).error, 0) << usage.text;
    double seed = startSeed;
    const double expected = Expected(row, t, seed);

    SetSeed(program_, startSeed);
    EXPECT_EQ(Bits(Value(t)), Bits(expected)) << usage.text;
    EXPECT_EQ(SeedOf(program_), seed) << usage.text;

    SetSeed(program_, startSeed);
    double block[2] = {-1.0, -1.0};
    ASSERT_TRUE(EvaluateFormulaBlock(program_, t, 1, 1, block)) << usage.text;
    EXPECT_EQ(Bits(block[0]), Bits(expected)) << usage.text;
    EXPECT_EQ(block[1], -1.0) << usage.text;
    EXPECT_EQ(SeedOf(program_), seed) << usage.text;
  }
}
