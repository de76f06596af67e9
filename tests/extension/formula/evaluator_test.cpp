// The evaluator: every rule of the functions with exact bits, the random
// generator's sequence and seed, and the stack limit on hand-made programs.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "extension/formula/opcode_table.h"
#include "extension/formula/program_layout.h"
#include "tests/extension/formula/formula_fixture.h"

using namespace formula_test;

namespace {

// Compiles short formulas or builds programs by hand, evaluates them and compares the results with
// values worked out here, mostly bit for bit. Table cases go through ValueOf, which compiles each
// text afresh. Noise tests compile first, then set the seed and evaluate, because the seed lives
// in the program block and a draw rewrites it. Tests of the stack limit and of odd code bytes
// bypass the compiler: they dispose of their MakeProgram blocks themselves, since TearDown
// disposes only of program_ and fails on a leaked handle.
struct ValueCase {
  const char* text;
  double t;
  // The sign of a zero counts: abs(-0) must give 0.0, while -t at 0 must give -0.0.
  double value;
};

// Literals are built digit by digit (0.75 is not exactly 3/4), so exact
// arguments are passed as t.
const ValueCase ValueCases[] = {
    {"2^0.5", 0, 1.4142135623730951},
    {"(-2)^3", 0, -7.999999999999998},
    {"(-3)^2", 0, 9.000000000000002},
    {"(-8)^(1/3)", 0, 1.9999999999999998},
    {"(-2)^(-2.5)", 0, -std::exp(-2.5 * std::log(2.0))},
    // A whole exponent keeps pow's bits, which a product in double precision
    // misses here; a negative base keeps exp and ln.
    {"t^2", 0x1.cab7035fe1ecap+0, 0x1.9af9ad7473c18p+1},
    {"t^(-2)", 0x1.9e54d738297f7p+0, 0x1.86eaa9e0e2ff9p-2},
    {"t^5", 0x1.26687d90b3dcbp+0, 0x1.017d4b2462a89p+1},
    {"(-t)^2", 3, 9.000000000000002},
    {"0^0", 0, 0.0},
    {"0^(-1)", 0, 0.0},
    {"2^3^2", 0, 64.0},
    {"-2^2", 0, -4.0},
    {"1-2-3", 0, -4.0},
    {"sqrt(-4)", 0, -2.0},
    {"sqrt(t)", 2.25, 1.5},
    {"abs(-0)", 0, 0.0},
    {"-t", 0, -0.0},
    {"int(-2.7)", 0, -2.0},
    {"int(t)", 3e9, -2147483648.0},
    {"mod(7, 3)", 0, 1.0},
    {"mod(-7, 3)", 0, -1.0},
    {"mod(7, -3)", 0, 1.0},
    {"mod(5.5, 2)", 0, 1.5},
    {"sign(1e-11)", 0, 0.0},
    {"sign(-1e-10)", 0, -1.0},
    {"sign(0)", 0, 0.0},
    {"sign(2)", 0, 1.0},
    {"sign(0/0)", 0, -1.0},
    {"tri(t)", 0, 0.0},
    {"tri(t)", 0.5, 1.0},
    {"tri(t)", 1, 0.0},
    {"tri(t)", 1.5, -1.0},
    {"tri(t)", -0.5, -1.0},
    {"tri(t)", -0.75, -0.5},
    {"tri(t)", 2.25, 0.5},
    {"tri(t)", -1, 0.0},
    {"tri(t)", 40000.25, 0.5},
    {"pulse(0.25, 0.5)", 0, 1.0},
    {"pulse(0.75, 0.5)", 0, 0.0},
    {"pulse(-0.25, 0.5)", 0, 1.0},
    {"pulse(t, 1)", 0.5, 0.0},
    {"pulse(t, 1.25)", 0.1, 1.0},
    {"log(100)", 0, 2.0},
    {"ln(e)", 0, 1.0},
    {"gamma(5)", 0, 24.0},
    {"exp(t)", 1, std::exp(1.0)},
    {"sin(t)+cos(t)*tan(t)", 0.7, std::sin(0.7) + std::cos(0.7) * std::tan(0.7)},
    {"atan(t)+asin(t)-acos(t)", 0.3, std::atan(0.3) + std::asin(0.3) - std::acos(0.3)},
    {"cosh(t)/sinh(t)-tanh(t)", 0.3, std::cosh(0.3) / std::sinh(0.3) - std::tanh(0.3)},
    {"acosh(t+1)+asinh(t)*atanh(t)", 0.3, std::acosh(1.3) + std::asinh(0.3) * std::atanh(0.3)},
    {"erf(t)", 0.3, std::erf(0.3)},
    {"1/t", 0, HUGE_VAL},
};

// The minimal standard generator in exact integer arithmetic.
int64_t Next(int64_t seed) { return seed * 16807 % 2147483647; }

class EvaluatorTest : public FormulaTest {};

}  // namespace

TEST_F(EvaluatorTest, ValuesBitForBit) {
  for (const ValueCase& item : ValueCases) {
    double value = ValueOf(item.text, item.t);
    // Compared as integers because == on doubles takes -0.0 for 0.0 and never matches a NaN.
    EXPECT_EQ(Bits(value), Bits(item.value)) << item.text << " gave " << value << ", not " << item.value;
  }
}

TEST_F(EvaluatorTest, TriangleIsContinuous) {
  ASSERT_EQ(Compile("tri(t)").error, 0);
  double previous = Value(-5.0);
  // A step of 1/64 is exact in binary, so x collects no rounding error and the last pass is at
  // exactly 5.0.
  for (double x = -5.0 + 1.0 / 64; x <= 5.0; x += 1.0 / 64) {
    double value = Value(x);
    // The wave climbs from 0 at 0 to 1 at 0.5, a slope of 2, so one step may change the value by
    // at most 2/64. A jump where two segments meet would exceed that; 1e-12 only absorbs rounding.
    EXPECT_LE(std::fabs(value - previous), 2.0 / 64 + 1e-12) << x;
    previous = value;
  }
}

TEST_F(EvaluatorTest, NoiseDrawsTwentyValuesFromTheSeed) {
  ASSERT_EQ(Compile("noise(t)").error, 0);
  SetSeed(program_, 12345.0);
  int64_t seed = 12345;
  double sum = 0.0;
  for (int i = 0; i < 20; ++i) {
    // Each state is both the value drawn and the seed of the next draw: 12345 gives 12345 * 16807
    // = 207482415 first.
    seed = Next(seed);
    sum += double(seed);
  }
  // The doubled sum over the modulus lies between 0 and 40, so taking off 20 centres it on zero
  // before the amplitude 1.5 scales it. The order of the operations matters, since another
  // grouping could round differently and the bits are compared.
  double expected = (((sum + sum) / 2147483647.0) - 20.0) * 1.5 * 0.387298;
  EXPECT_EQ(Bits(Value(1.5)), Bits(expected));
  // The program must keep the twentieth state, so that the next evaluation carries on from there.
  EXPECT_EQ(SeedOf(program_), double(seed));
}

TEST_F(EvaluatorTest, WhiteNoiseDrawsOneValue) {
  ASSERT_EQ(Compile("wnoise(t)").error, 0);
  // The largest state the generator can have. It is -1 modulo 2147483647, so the next one is
  // 2147483647 - 16807 = 2147466840 and the result lands just below the amplitude 3.
  SetSeed(program_, 2147483646.0);
  int64_t seed = Next(2147483646);
  double expected = ((double(seed) / 2147483647.0) - 0.5) * 2.0 * 3.0;
  EXPECT_EQ(Bits(Value(3.0)), Bits(expected));
  EXPECT_EQ(SeedOf(program_), double(seed));
}

TEST_F(EvaluatorTest, GeneratorMatchesIntegerArithmeticOverALongRun) {
  ASSERT_EQ(Compile("wnoise(1)").error, 0);
  SetSeed(program_, 1.0);
  int64_t seed = 1;
  for (int i = 0; i < 100000; ++i) {
    // The amplitude is the constant 1, so each evaluation draws exactly once, whatever t is.
    Value();
    seed = Next(seed);
    // One wrong state throws off those after it, so the run stops at the first mismatch instead of
    // reporting thousands.
    ASSERT_EQ(SeedOf(program_), double(seed)) << i;
  }
}

TEST_F(EvaluatorTest, NoDrawForAmplitudeZeroOrBelow) {
  for (const char* text : {"noise(0)", "noise(-1)", "wnoise(0)", "wnoise(-2)"}) {
    ASSERT_EQ(Compile(text).error, 0);
    SetSeed(program_, 777.0);
    // A negative amplitude must give plain 0.0 too, not -0.0; the comparison by bits tells them
    // apart.
    EXPECT_EQ(Bits(Value()), Bits(0.0)) << text;
    EXPECT_EQ(SeedOf(program_), 777.0) << text;
  }
}

TEST_F(EvaluatorTest, SeedZeroAlwaysDrawsZero) {
  ASSERT_EQ(Compile("noise(t)").error, 0);
  SetSeed(program_, 0.0);
  // Zero times the multiplier stays zero, so the twenty draws add up to 0 and leave (0 - 20) * 2.0
  // * 0.387298.
  EXPECT_EQ(Bits(Value(2.0)), Bits(-20.0 * 2.0 * 0.387298));
  EXPECT_NEAR(Value(1.0), -7.74596, 1e-12);
  EXPECT_EQ(SeedOf(program_), 0.0);
  ASSERT_EQ(Compile("wnoise(t)").error, 0);
  SetSeed(program_, 0.0);
  // With a draw of 0 this is (0 - 0.5) * 2 * 2.5 = -2.5, exact in a double.
  EXPECT_EQ(Value(2.5), -2.5);
}

// NaN is neither below nor equal to zero, so it must not be treated like the amplitudes that skip
// the draw: the seed moves on even though the result is NaN.
TEST_F(EvaluatorTest, NaNAmplitudeDraws) {
  ASSERT_EQ(Compile("noise(0/0)").error, 0);
  SetSeed(program_, 5.0);
  EXPECT_TRUE(std::isnan(Value()));
  EXPECT_NE(SeedOf(program_), 5.0);
}

TEST_F(EvaluatorTest, StackOfFiftySucceedsFiftyOneFails) {
  auto pushes = [](int count) {
    // Pushes count values before the first Add, so the stack is deepest at exactly count; the
    // count - 1 additions then bring it down to the single value a program must end with.
    std::vector<uint8_t> code(count, uint8_t(Opcode::Time));
    code.insert(code.end(), count - 1, uint8_t(Opcode::Add));
    return code;
  };
  // A start value that no case expects, so a result left unwritten shows up.
  double result = -1.0;
  Handle fifty = MakeProgram(pushes(50));
  EXPECT_TRUE(EvaluateFormula(2.0, fifty, &result));
  EXPECT_EQ(result, 100.0);
  host::DisposeHandle(fifty);

  Handle fiftyOne = MakeProgram(pushes(51));
  EXPECT_FALSE(EvaluateFormula(2.0, fiftyOne, &result));
  // An overflow also overwrites the caller's result, here the 100.0 of the run before, with 0.0.
  EXPECT_EQ(Bits(result), Bits(0.0));
  host::DisposeHandle(fiftyOne);

  std::vector<uint8_t> constants;
  for (int i = 0; i < 51; ++i) {
    constants.push_back(uint8_t(Opcode::Constant));
    constants.insert(constants.end(), {0, 0, 0, 0, 0, 0, 0xF0, 0x3F});
  }
  // Each constant takes nine bytes, the opcode and eight bytes of operand, so the 51 pushes make
  // 459 bytes of code.
  Handle constantsOver = MakeProgram(constants);
  EXPECT_FALSE(EvaluateFormula(0.0, constantsOver, &result));
  host::DisposeHandle(constantsOver);
}

TEST_F(EvaluatorTest, EndsWithOneValueOnly) {
  double result = -1.0;
  Handle two = MakeProgram({uint8_t(Opcode::Time), uint8_t(Opcode::Time)});
  EXPECT_FALSE(EvaluateFormula(3.0, two, &result));
  // Unlike an overflow, which gives 0.0, a program that ends with too many values still hands back
  // a computed one along with the failure.
  EXPECT_EQ(result, 3.0);
  host::DisposeHandle(two);
  // Bytes that are no opcode do nothing.
  Handle unknown = MakeProgram({uint8_t(Opcode::Time), 99, 0, 255, uint8_t(Opcode::Sin)});
  EXPECT_TRUE(EvaluateFormula(3.0, unknown, &result));
  EXPECT_EQ(result, std::sin(3.0));
  host::DisposeHandle(unknown);
}

TEST_F(EvaluatorTest, NullProgramFails) {
  double result = -1.0;
  EXPECT_FALSE(EvaluateFormula(1.0, nullptr, &result));
  EXPECT_EQ(Bits(result), Bits(0.0));
}

// The seed bytes change only through a draw: a program without noise leaves
// them exactly as they were (any bit pattern), and a draw counts even when the
// stack overflows after it.
TEST_F(EvaluatorTest, SeedChangesOnlyThroughDraws) {
  const uint8_t pattern[8] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF4, 0x7F};  // a signalling NaN
  double oddSeed;
  // Copied as bytes, because arithmetic on a signalling NaN may turn it into a quiet one and
  // change the pattern.
  std::memcpy(&oddSeed, pattern, sizeof oddSeed);
  Handle plain = MakeProgram({uint8_t(Opcode::Time), uint8_t(Opcode::Sin)}, oddSeed);
  double result = -1.0;
  EXPECT_TRUE(EvaluateFormula(0.5, plain, &result));
  // Compares memory, since a NaN is unequal even to itself.
  EXPECT_EQ(std::memcmp(*plain + ProgramSeedOffset, pattern, sizeof pattern), 0);
  host::DisposeHandle(plain);

  std::vector<uint8_t> code = {uint8_t(Opcode::Time), uint8_t(Opcode::WhiteNoise)};
  // The draw replaces its amplitude on the stack, so one value is there already and the fiftieth
  // push is the one that overflows.
  code.insert(code.end(), 50, uint8_t(Opcode::Time));
  Handle overflowing = MakeProgram(code, 7.0);
  EXPECT_FALSE(EvaluateFormula(1.0, overflowing, &result));
  // The draw came before the overflow, so the seed has moved from 7 to 7 * 16807 = 117649.
  EXPECT_EQ(SeedOf(overflowing), double(Next(7)));
  host::DisposeHandle(overflowing);
}

TEST_F(EvaluatorTest, GammaOfWholeNumbersIsTheExactFactorial) {
  ASSERT_EQ(Compile("gamma(t)").error, 0);
  double factorial = 1.0;  // (n - 1)!, exact in a double up to 22!
  for (int n = 1; n <= 23; ++n) {
    // gamma(1) is 0! = 1; multiplying by n - 1 = 0 there would turn all later factorials into
    // zero.
    if (n > 1) factorial *= double(n - 1);
    EXPECT_EQ(Bits(Value(double(n))), Bits(factorial)) << "gamma(" << n << ")";
  }
  // ValueOf compiles a new program into program_, so these checks must follow the loop, which
  // needs gamma(t) there.
  EXPECT_EQ(ValueOf("gamma(10)"), 362880.0);
  EXPECT_EQ(ValueOf("gamma(23)"), 1124000727777607680000.0);
}

TEST_F(EvaluatorTest, GammaElsewhereIsTheLibrarys) {
  ASSERT_EQ(Compile("gamma(t)").error, 0);
  // 24.0 and 30.0 are whole but lie past the exact factorials tested above, and 200.0 overflows to
  // infinity.
  for (double x : {0.5, 1.5, 22.5, 24.0, 30.0, 0.0, -0.5, -3.0, 1e-300, 200.0}) {
    const double value = Value(x);
    const double library = std::tgamma(x);
    // The sign and payload of a NaN are not fixed, so only its being a NaN is compared.
    if (std::isnan(library)) {
      EXPECT_TRUE(std::isnan(value)) << x;
    } else {
      EXPECT_EQ(Bits(value), Bits(library)) << x;
    }
  }
}
