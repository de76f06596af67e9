// The block entry against its definition: every value (NaNs as NaNs), the
// answer and the seed bit for bit the same as EvaluateFormula row by row.
#include <cmath>
#include <cstring>
#include <vector>

#include "extension/formula/opcode_table.h"
#include "tests/extension/formula/formula_fixture.h"

using namespace formula_test;

namespace {

const char* const Formulas[] = {
    "sin(2*\xB9*t)",
    "sin(2*\xB9*t)+0.5*cos(6*\xB9*t)-0.25",
    "(t*3.7-2)^2/(1+abs(t))",
    "(t-1)^(1/3)-0^t+(-t)^t",
    "noise(0.1)",
    "wnoise(t-0.2)",
    "noise(t)*2+sin(t)",
    "noise(1)+wnoise(1)",  // two drawing opcodes
    "exp(t)-ln(t)+tan(t)+atan(t)-asin(t)*acos(t)+log(t)",
    "cosh(t)+sinh(t)-tanh(t)+acosh(t)+asinh(t)+atanh(t)+erf(t)+gamma(t)",
    "int(t*7)+sign(t-0.5)+tri(t*3)+sqrt(t-1)+mod(t*10, 3)+pulse(t*4, 0.3)",
    "t/(t-0.5)",
    "e",
};

constexpr int32_t FirstRow = -37;
constexpr int32_t Rows = 200;  // several blocks and a part of one
constexpr double Interval = 0.0125;

class BlockEvaluatorTest : public FormulaTest {
 protected:
  // Row by row first, then the block over the same rows from the same seed.
  void ExpectSameAsRowByRow(Handle program, const char* what) {
    const double startSeed = 1234567.0;
    std::vector<double> rowValues(Rows), blockValues(Rows);
    bool rowAnswer = true;
    SetSeed(program, startSeed);
    for (int32_t i = 0; i < Rows; ++i) {
      rowAnswer = EvaluateFormula(double(FirstRow + i) * Interval, program, &rowValues[i]);
    }
    const double rowSeed = SeedOf(program);
    SetSeed(program, startSeed);
    const bool blockAnswer = EvaluateFormulaBlock(program, Interval, FirstRow, Rows, blockValues.data());
    EXPECT_EQ(blockAnswer, rowAnswer) << what;
    EXPECT_EQ(SeedOf(program), rowSeed) << what;
    // A NaN's sign and payload are not part of the result: the C++ compiler
    // may swap the operands of + and *, which picks the other operand's NaN.
    for (int32_t i = 0; i < Rows; ++i) {
      if (std::isnan(rowValues[i]) && std::isnan(blockValues[i])) continue;
      ASSERT_EQ(Bits(blockValues[i]), Bits(rowValues[i])) << what << " row " << FirstRow + i;
    }
  }
};

}  // namespace

TEST_F(BlockEvaluatorTest, CompiledFormulasBitForBit) {
  for (const char* text : Formulas) {
    ASSERT_EQ(Compile(text).error, 0) << text;
    ExpectSameAsRowByRow(program_, text);
  }
}

TEST_F(BlockEvaluatorTest, HandMadeProgramsBitForBit) {
  auto pushes = [](int count) {
    std::vector<uint8_t> code(count, uint8_t(Opcode::Time));
    code.insert(code.end(), count - 1, uint8_t(Opcode::Add));
    return code;
  };
  const std::vector<std::vector<uint8_t>> programs = {
      pushes(50),
      pushes(51),
      {uint8_t(Opcode::Time), uint8_t(Opcode::Time)},
      {uint8_t(Opcode::Time), 99, 0, 255, uint8_t(Opcode::Sin)},
      {uint8_t(Opcode::Time), uint8_t(Opcode::Noise), uint8_t(Opcode::Time), uint8_t(Opcode::Time),
       uint8_t(Opcode::Add)},
  };
  for (const std::vector<uint8_t>& code : programs) {
    Handle program = MakeProgram(code);
    ExpectSameAsRowByRow(program, OpcodeName(code.back()));
    host::DisposeHandle(program);
  }
}

TEST_F(BlockEvaluatorTest, NullProgramFailsEveryRow) {
  double values[3] = {1, 2, 3};
  EXPECT_FALSE(EvaluateFormulaBlock(nullptr, Interval, 0, 3, values));
  for (double value : values) EXPECT_EQ(Bits(value), Bits(0.0));
}

TEST_F(BlockEvaluatorTest, TimesAreRowTimesInterval) {
  ASSERT_EQ(Compile("t").error, 0);
  std::vector<double> values(100);
  ASSERT_TRUE(EvaluateFormulaBlock(program_, 0.1, 1000000, 100, values.data()));
  for (int i = 0; i < 100; ++i) EXPECT_EQ(values[i], double(1000000 + i) * 0.1);
}
