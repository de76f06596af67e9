// The block entry against its definition: every value (NaNs as NaNs), the
// answer and the seed bit for bit the same as EvaluateFormula row by row.
#include <cmath>
#include <cstring>
#include <string>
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
    // Constants only: one value for every row.
    "2*3+1",
    "sin(1)*cos(2)^2-gamma(5)/mod(7,3)",
    "-(-8)^(1/3)+pulse(0.3,0.5)+int(-2.7)*sign(0)+tri(2.25)",
    "1/0",
    // Constants around t, on either side.
    "2*\xB9*t",
    "t*2-3",
    "2-t/3",
    "(2+3)^t-ln(4)*t^0.5",
    "mod(t,0.3)+mod(1.7,t)+pulse(0.7,t)+pulse(t,0.25)",
    "1-t*(2*3)+sqrt(-4)*t",
    // Constants around a noise draw.
    "noise(0.1)*2+1",
    "3*wnoise(2*0.5)-sin(1)",
    "noise(0)+1",
    "wnoise(-1)*t",
    "sin(noise(1))/(1+2)",
    "1/noise(2)+t",
    // Whole powers of positive, negative, zero, infinite and NaN bases, and
    // exponents beyond the whole ones served.
    "t^2+(t*3)^(0-3)-(t-0.5)^16+t^0",
    "(t-0.3)^5*(0.2-t)^(-1)+(t+1)^(-16)",
    "(t*(1/0)-1/0)^2+(t/0)^(-2)+(t-t)^3",
    "t^17+t^2.5+t^(-17)+(2*t)^t",
    "(0/0)^2+3^2+(-3)^2*t",
};

constexpr int32_t FirstRow = -37;
constexpr int32_t Rows = 331;  // several blocks and an odd part of one
constexpr double Interval = 0.0125;

// code with a Constant of the given value before it (first) or after it.
std::vector<uint8_t> Literal(double value, std::vector<uint8_t> code, bool first) {
  std::vector<uint8_t> literal(1 + sizeof value, uint8_t(Opcode::Constant));
  std::memcpy(literal.data() + 1, &value, sizeof value);
  code.insert(first ? code.begin() : code.end(), literal.begin(), literal.end());
  return code;
}

class BlockEvaluatorTest : public FormulaTest {
 protected:
  // Row by row first, then the block over the same rows from the same seed.
  void ExpectSameAsRowByRow(Handle program, const char* what, double startSeed = 1234567.0) {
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
      // A value for every row left on top of t, and t on top of a value.
      Literal(2.5, {uint8_t(Opcode::Time)}, true),
      Literal(2.5, {uint8_t(Opcode::Time)}, false),
      // Only values for every row, two of them left over.
      Literal(2.5, Literal(-1.0, {}, false), false),
      // A draw whose amplitude is the same in every row.
      Literal(0.5, {uint8_t(Opcode::WhiteNoise)}, true),
      {},
  };
  for (size_t i = 0; i < programs.size(); ++i) {
    Handle program = MakeProgram(programs[i]);
    ExpectSameAsRowByRow(program, ("hand-made program " + std::to_string(i)).c_str());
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

TEST_F(BlockEvaluatorTest, NoisesFromEverySeed) {
  // The generator's own states, 0 (which stays 0), and seeds only a caller
  // could set: not whole, negative, beyond the modulus.
  const double seeds[] = {1.0, 2147483646.0, 0.0, 0.5, 123456.75, -5.0, 2147483647.0, 3e9};
  for (const char* text : {"noise(0.1)", "wnoise(t-0.2)", "noise(t)*2+sin(t)"}) {
    ASSERT_EQ(Compile(text).error, 0) << text;
    for (double seed : seeds)
      ExpectSameAsRowByRow(program_, (std::string(text) + " from " + std::to_string(seed)).c_str(), seed);
  }
}

TEST_F(BlockEvaluatorTest, WholePowersKeepPowsBits) {
  // pow's values on this platform at t = x; a product in double precision
  // gives the next double up or down.
  const struct {
    const char* text;
    double x;
    double expected;
  } cases[] = {
      {"t^2", 0x1.cab7035fe1ecap+0, 0x1.9af9ad7473c18p+1},
      {"t^(-2)", 0x1.9e54d738297f7p+0, 0x1.86eaa9e0e2ff9p-2},
      {"t^5", 0x1.26687d90b3dcbp+0, 0x1.017d4b2462a89p+1},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Compile(c.text).error, 0) << c.text;
    double values[3];
    ASSERT_TRUE(EvaluateFormulaBlock(program_, c.x, 1, 3, values));
    EXPECT_EQ(Bits(values[0]), Bits(c.expected)) << c.text;
  }
}
