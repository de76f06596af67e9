// Formula engine benchmarks: compile time per formula, and evaluation time per
// value for the interpreter (row by row, and the block entry), the same formula
// written in C++ inside the loop that fills the values, and muparser where the
// formula is expressible there; then GetSamples through Main1 against its plain
// loop. bench/README.md says what each baseline is. A table of the ratios
// follows the usual output:
//
//   taskset -c 3 build/bin/formula_bench --benchmark_filter='Eval|GetSamples' --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench/sampling_rig.h"
#include "bench/summary_reporter.h"
#include "extension/formula/evaluator_math.h"
#include "extension/formula/formula_engine.h"
#include "extension/support/host_link.h"
#include "host/core/host.h"
#include "lumet/wire_codes.h"

#if WAVELORE_HAVE_MUPARSER
#include <muParser.h>
#endif

namespace {

using namespace formula_math;

constexpr int RowsPerIteration = 1000;
constexpr double RowInterval = 0.001;
constexpr uint16_t Separators = PackSeparators(',', '.');

// The plain C++ form of a formula: a callable that computes the value at t as a
// person would write it (the noises draw from the engine's generator arithmetic
// on seed). NativeBench takes its type, so the compiler inlines it into the loop
// that fills the values, as if it were written there.
struct BenchFormula {
  std::string name;
  std::string text;      // Mac OS Roman, as CompileFormula reads it
  const char* muparser;  // null where muparser cannot express it
  std::string engine;    // the formula whose engine benchmarks this row shares, or empty
};

// The formulas in the order of the closing table.
std::vector<BenchFormula> Formulas;

constexpr double Pi = 3.141592653589793;

// Keeps the compiler from folding a constant into the operation (pow(x, 2.0)
// would become x * x), as the interpreter cannot.
double Opaque(double x) {
  asm("" : "+x"(x));
  return x;
}

// The language's power rule on the library's functions alone: pow for a
// positive base, exp and log for a negative one.
double LibraryPower(double base, double exponent) {
  if (base > 0.0) return std::pow(base, Opaque(exponent));
  if (base < 0.0) {
    const double magnitude = std::exp(exponent * std::log(-base));
    return (RoundToInt32(exponent) & 1) ? -magnitude : magnitude;
  }
  return base;
}

const char* const LongFormula =
    "sin(t)+cos(t)*0.5+sin(2*t)*0.25+cos(3*t)*0.125+sqrt(abs(t))+exp(-t*t)+t^2*0.5+"
    "sin(4*t)*0.0625+cos(5*t)*0.03+atan(t)+tanh(t)*2+ln(1+abs(t))+log(2+t*t)+sin(6*t)-cos(7*t)+t/(1+t*t)";
const char* const LongMuparser =
    "sin(t)+cos(t)*0.5+sin(2*t)*0.25+cos(3*t)*0.125+sqrt(abs(t))+exp(-t*t)+t^2*0.5+"
    "sin(4*t)*0.0625+cos(5*t)*0.03+atan(t)+tanh(t)*2+ln(1+abs(t))+log10(2+t*t)+sin(6*t)-cos(7*t)+t/(1+t*t)";

// Arithmetic alone, written once for both forms: 7 tokens; 31 (16 operands, 8
// of them constants); four terms like the 31, with constants of their own,
// joined into 127.
#define WAVELORE_ARITH7 (t + 0.5) * (t - 1.5)
#define WAVELORE_ARITH31 (t * 0.5 + 1.25) * (t - 0.75) - (t + 2) / (t * t + 1) + t*(0.25 - t) * 3 - (t - 0.5)
#define WAVELORE_ARITH127                                                                     \
  (t * 0.5 + 1.25) * (t - 0.75) - (t + 2) / (t * t + 1) + t*(0.25 - t) * 3 - (t - 0.5) +      \
      (t * 1.5 + 0.5) * (t - 0.25) - (t + 3) / (t * t + 2) + t*(0.75 - t) * 2 - (t - 1.5) -   \
      (t * 2.5 + 0.75) * (t - 1.5) - (t + 4) / (t * t + 3) + t*(1.25 - t) * 0.5 - (t - 2.5) + \
      (t * 0.25 + 2.5) * (t - 1.25) - (t + 5) / (t * t + 4) + t*(1.5 - t) * 1.5 - (t - 0.75)
#define WAVELORE_TEXT(...) #__VA_ARGS__
#define WAVELORE_TEXT_OF(formula) WAVELORE_TEXT(formula)

void ToPascal(const char* text, Str255 out) {
  size_t length = std::strlen(text);
  out[0] = uint8_t(length);
  std::memcpy(out + 1, text, length);
}

Handle CompileOrDie(const char* text) {
  Str255 pascal;
  ToPascal(text, pascal);
  Handle program = nullptr;
  int16_t position = 0;
  int16_t error = CompileFormula(*gHostServices, pascal, Separators, &program, &position);
  if (error != 0) {
    std::fprintf(stderr, "formula_bench: %s fails with %d at %d\n", text, error, position);
    std::exit(1);
  }
  return program;
}

void CompileBench(benchmark::State& state, const BenchFormula& formula) {
  Str255 pascal;
  ToPascal(formula.text.c_str(), pascal);
  Handle program = nullptr;
  int16_t position = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(CompileFormula(*gHostServices, pascal, Separators, &program, &position));
  }
  host::DisposeHandle(program);
}

void InterpreterBench(benchmark::State& state, const BenchFormula& formula) {
  Handle program = CompileOrDie(formula.text.c_str());
  double sum = 0.0;
  for (auto _ : state) {
    for (int row = 0; row < RowsPerIteration; ++row) {
      double value;
      EvaluateFormula(row * RowInterval, program, &value);
      sum += value;
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * RowsPerIteration);
  host::DisposeHandle(program);
}

void BlockBench(benchmark::State& state, const BenchFormula& formula) {
  Handle program = CompileOrDie(formula.text.c_str());
  std::vector<double> values(RowsPerIteration);
  for (auto _ : state) {
    EvaluateFormulaBlock(program, RowInterval, 0, RowsPerIteration, values.data());
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * RowsPerIteration);
  host::DisposeHandle(program);
}

template <typename Native>
void NativeBench(benchmark::State& state, Native native) {
  std::vector<double> values(RowsPerIteration);
  double* const out = values.data();
  uint32_t seed = 12345;
  for (auto _ : state) {
    for (int row = 0; row < RowsPerIteration; ++row) out[row] = native(row * RowInterval, seed);
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * RowsPerIteration);
}

#if WAVELORE_HAVE_MUPARSER
void MuparserBench(benchmark::State& state, const BenchFormula& formula) {
  mu::Parser parser;
  double t = 0.0;
  parser.DefineVar("t", &t);
  parser.SetExpr(formula.muparser);
  double sum = 0.0;
  for (auto _ : state) {
    for (int row = 0; row < RowsPerIteration; ++row) {
      t = row * RowInterval;
      sum += parser.Eval();
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * RowsPerIteration);
}
#endif

// GetSamples for 32 channels of the first formula at the fastest rate, through
// Main1, against the same values computed in a plain loop.
constexpr int16_t FastestRate = 14;
const char* const SamplingFormula[] = {"sin(2*\xB9*t)"};

void GetSamplesBench(benchmark::State& state) { bench::RunGetSamples(state, SamplingFormula, 1, FastestRate); }

void GetSamplesPlainBench(benchmark::State& state) {
  bench::RunPlainLoop(state, FastestRate, [](int, double t) { return std::sin(2 * Pi * t); });
}

double LoadAverage() {
  double load[1] = {-1.0};
  return getloadavg(load, 1) == 1 ? load[0] : -1.0;
}

// Nanoseconds per value of the named benchmark, 0 when it did not run.
double NanosPerValue(const bench::SummaryReporter& times, const std::string& name) {
  const double items =
      name.rfind("GetSamples/", 0) == 0 ? double(bench::RigRows) * bench::RigChannels : double(RowsPerIteration);
  return times.CpuSeconds(name) * 1e9 / items;
}

void PrintRow(const bench::SummaryReporter& times, const std::string& label, const std::string& native,
              const std::string& block, const std::string& rowByRow, const std::string& muparser) {
  const double plain = NanosPerValue(times, native);
  if (plain <= 0.0) return;
  std::printf("| %s | %.2f |", label.c_str(), plain);
  for (const std::string& name : {block, rowByRow, muparser}) {
    const double value = NanosPerValue(times, name);
    if (value > 0.0) {
      std::printf(" %.2f (%.2f) |", value, value / plain);
    } else {
      std::printf(" - |");
    }
  }
  std::printf("\n");
}

// The table of every evaluation benchmark's nanoseconds per value and their
// ratios to the plain C++ form.
void PrintSummary(const bench::SummaryReporter& times, double loadAtStart) {
  std::printf("\nns per value; in brackets the ratio to plain C++. Load average %.2f at the start, %.2f at the end.\n",
              loadAtStart, LoadAverage());
  std::printf("| formula | plain C++ | block entry | row by row | muparser |\n|---|---|---|---|---|\n");
  for (const BenchFormula& formula : Formulas) {
    const std::string engine = "Eval/" + (formula.engine.empty() ? formula.name : formula.engine);
    PrintRow(times, formula.name, "Eval/" + formula.name + "/native", engine + "/block", engine + "/interpreter",
             engine + "/muparser");
  }
  PrintRow(times, "GetSamples, 32 x first formula", "GetSamples/plain", "GetSamples/main1", "", "");
}

// A formula with the engine's benchmarks and its plain C++ form.
template <typename Native>
void AddFormula(BenchFormula formula, Native native) {
  // The arithmetic formulas' texts keep the spaces of the source they are
  // written in; without them the longest fits in a formula's 255 characters.
  formula.text.erase(std::remove(formula.text.begin(), formula.text.end(), ' '), formula.text.end());
  Formulas.push_back(formula);
  const BenchFormula& added = Formulas.back();
  const std::string base = "Eval/" + formula.name;
  benchmark::RegisterBenchmark(("Eval/" + formula.name + "/native").c_str(), NativeBench<Native>, native);
  if (!formula.engine.empty()) return;
  benchmark::RegisterBenchmark(("Compile/" + formula.name).c_str(), CompileBench, added);
  benchmark::RegisterBenchmark((base + "/interpreter").c_str(), InterpreterBench, added);
  benchmark::RegisterBenchmark((base + "/block").c_str(), BlockBench, added);
#if WAVELORE_HAVE_MUPARSER
  if (formula.muparser) benchmark::RegisterBenchmark((base + "/muparser").c_str(), MuparserBench, added);
#endif
}

void RegisterFormulas() {
  Formulas.reserve(16);
  AddFormula({"trig", "sin(2*\xB9*t)", "sin(2*_pi*t)", ""}, [](double t, uint32_t&) { return std::sin(2 * Pi * t); });
  AddFormula({"mixed", "sin(2*\xB9*t)+0.5*cos(6*\xB9*t)-0.25", "sin(2*_pi*t)+0.5*cos(6*_pi*t)-0.25", ""},
             [](double t, uint32_t&) { return std::sin(2 * Pi * t) + 0.5 * std::cos(6 * Pi * t) - 0.25; });
  AddFormula({"power", "(t*3.7-2)^2/(1+abs(t))", "(t*3.7-2)^2/(1+abs(t))", ""}, [](double t, uint32_t&) {
    const double x = t * 3.7 - 2;
    return x * x / (1 + std::fabs(t));
  });
  AddFormula({"power-pow", "", nullptr, "power"},
             [](double t, uint32_t&) { return LibraryPower(t * 3.7 - 2, 2.0) / (1 + std::fabs(t)); });
  AddFormula({"power-positive", "(t*3.7+2)^2/(1+abs(t))", "(t*3.7+2)^2/(1+abs(t))", ""}, [](double t, uint32_t&) {
    const double x = t * 3.7 + 2;
    return x * x / (1 + std::fabs(t));
  });
  AddFormula({"noise", "noise(0.1)", nullptr, ""},
             [](double, uint32_t& seed) { return bench::PlainGaussian(0.1, seed); });
  AddFormula({"wnoise", "wnoise(0.1)", nullptr, ""},
             [](double, uint32_t& seed) { return bench::PlainUniform(0.1, seed); });
  // The library is called as the engine calls it, through CallMath: t itself,
  // kept in memory across the calls, would otherwise be copied to the argument
  // in two halves and stall the library's load of it.
  AddFormula({"long", LongFormula, LongMuparser, ""}, [](double t, uint32_t&) {
    return CallMath<::sin>(t) + CallMath<::cos>(t) * 0.5 + CallMath<::sin>(2 * t) * 0.25 +
           CallMath<::cos>(3 * t) * 0.125 + std::sqrt(std::fabs(t)) + CallMath<::exp>(-t * t) + t * t * 0.5 +
           CallMath<::sin>(4 * t) * 0.0625 + CallMath<::cos>(5 * t) * 0.03 + CallMath<::atan>(t) +
           CallMath<::tanh>(t) * 2 + CallMath<::log>(1 + std::fabs(t)) + CallMath<::log10>(2 + t * t) +
           CallMath<::sin>(6 * t) - CallMath<::cos>(7 * t) + t / (1 + t * t);
  });
  AddFormula({"arith7", WAVELORE_TEXT_OF(WAVELORE_ARITH7), WAVELORE_TEXT_OF(WAVELORE_ARITH7), ""},
             [](double t, uint32_t&) { return WAVELORE_ARITH7; });
  AddFormula({"arith31", WAVELORE_TEXT_OF(WAVELORE_ARITH31), WAVELORE_TEXT_OF(WAVELORE_ARITH31), ""},
             [](double t, uint32_t&) { return WAVELORE_ARITH31; });
  AddFormula({"arith127", WAVELORE_TEXT_OF(WAVELORE_ARITH127), WAVELORE_TEXT_OF(WAVELORE_ARITH127), ""},
             [](double t, uint32_t&) { return WAVELORE_ARITH127; });
}

}  // namespace

int main(int argc, char** argv) {
  lumet::Host host;
  lumet::Host::Scope scope(host);
  gHostServices = host.ServiceTable();
  RegisterFormulas();
  benchmark::RegisterBenchmark("GetSamples/main1", GetSamplesBench)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("GetSamples/plain", GetSamplesPlainBench)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  const double loadAtStart = LoadAverage();
  bench::SummaryReporter reporter(
      [loadAtStart](const bench::SummaryReporter& times) { PrintSummary(times, loadAtStart); });
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
