// Test support for the formula engine: a fixture whose handle services are the
// host's, and helpers to compile, disassemble and evaluate programs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "extension/formula/formula_engine.h"
#include "extension/support/host_link.h"
#include "host/core/host.h"
#include "lumet/wire_codes.h"

namespace formula_test {

struct ErrorCase {
  std::string text;
  int16_t error;
  int16_t position;
};

constexpr uint16_t DefaultSeparators = PackSeparators(',', '.');

// A host (no bundle loaded) whose service table is gHostServices for the test,
// its heap in checking mode so that unlocked blocks move on every allocation;
// the microsecond clock counts from 1000, one per reading.
class FormulaTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  struct Compiled {
    int16_t error;
    int16_t position;
  };
  // Compiles text (Mac OS Roman bytes) into program_.
  Compiled Compile(const std::string& text, uint16_t separators = DefaultSeparators);
  // Evaluates program_ at t; a failed evaluation fails the test.
  double Value(double t = 0.0);
  // Compiles and evaluates; a compilation error fails the test.
  double ValueOf(const std::string& text, double t = 0.0);

  // Compiling text fails with this code at this position and leaves no program.
  void ExpectError(const std::string& text, int16_t error, int16_t position, uint16_t separators = DefaultSeparators);

  // While enabled every NewHandle and SetHandleSize fails as the host reports it.
  void FailAllocations(bool enabled);
  int LiveHandles();
  bool IsLocked(Handle handle);

  std::unique_ptr<lumet::Host> host_;
  std::optional<lumet::Host::Scope> scope_;
  Handle program_ = nullptr;
};

// The program as "op op ..." with constants as "const <%.17g>".
std::string Disassemble(Handle program);
std::vector<uint8_t> CodeBytes(Handle program);
double SeedOf(Handle program);
void SetSeed(Handle program, double seed);
// A program block holding the given code bytes and seed.
Handle MakeProgram(const std::vector<uint8_t>& code, double seed = 1.0);
uint64_t Bits(double value);

}  // namespace formula_test
