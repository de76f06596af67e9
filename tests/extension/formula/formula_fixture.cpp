// The formula tests' support: handle services answering as the host does and
// helpers around CompileFormula, EvaluateFormula and the disassembly.
#include "tests/extension/formula/formula_fixture.h"

#include <cstdlib>
#include <cstring>

#include "extension/formula/disassembler.h"
#include "extension/formula/program_layout.h"
#include "toolbox/clock.h"

namespace formula_test {

// Gives each formula test a live host and wraps compiling, evaluating and inspecting programs.
// SetUp creates the host, enters its scope and publishes its service table; Compile then fills
// program_, which Value evaluates, so Value needs a successful Compile before it. The free helpers
// read and write the code length, seed and code bytes straight in the program block, at the
// offsets of the program layout.
void FormulaTest::SetUp() {
  host_ = std::make_unique<lumet::Host>();
  scope_.emplace(*host_);
  host_->Heap().SetCheckingMode(true);
  gHostServices = host_->ServiceTable();
  UseCountingMicroseconds(1000);
}

// The order matters: the program is disposed of while the host still lives and before handles are
// counted, or it would count as a leak itself. The scope goes before the host it was made from.
void FormulaTest::TearDown() {
  if (program_ != nullptr) host::DisposeHandle(program_);
  program_ = nullptr;
  EXPECT_EQ(LiveHandles(), 0) << "a handle was leaked";
  UseRealClock();
  gHostServices = nullptr;
  scope_.reset();
  host_.reset();
}

FormulaTest::Compiled FormulaTest::Compile(const std::string& text, uint16_t separators) {
  Str255 pascal;
  // Texts must keep to 255 bytes: the length byte holds the size modulo 256, so 256 bytes would
  // read as an empty text.
  pascal[0] = uint8_t(text.size());
  std::memcpy(pascal + 1, text.data(), text.size() > 255 ? 255 : text.size());
  int16_t position = -1;
  // program_ goes in as the last compilation left it and nothing here disposes of that block; if
  // it were dropped, the handle count in TearDown would show it.
  int16_t error = CompileFormula(*gHostServices, pascal, separators, &program_, &position);
  if (error == 0 && program_ != nullptr) {
    EXPECT_FALSE(IsLocked(program_)) << "program left locked";
  }
  return {error, position};
}

double FormulaTest::Value(double t) {
  double result = -1.0;
  // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so works only
  // in void functions.
  EXPECT_TRUE(EvaluateFormula(t, program_, &result));
  return result;
}

double FormulaTest::ValueOf(const std::string& text, double t) {
  Compiled compiled = Compile(text);
  EXPECT_EQ(compiled.error, 0) << text << " at " << compiled.position;
  return Value(t);
}

void FormulaTest::ExpectError(const std::string& text, int16_t error, int16_t position, uint16_t separators) {
  Compiled compiled = Compile(text, separators);
  EXPECT_EQ(compiled.error, error) << text;
  EXPECT_EQ(compiled.position, position) << text;
  EXPECT_EQ(program_, nullptr) << text;
}

void FormulaTest::FailAllocations(bool enabled) {
  if (enabled) {
    host_->Heap().FailAllocations(lumet::AllocationKind::Any, 0, -1);
  } else {
    host_->Heap().ClearAllocationFailures();
  }
}

int FormulaTest::LiveHandles() { return host_->Heap().LiveHandleCount(); }
bool FormulaTest::IsLocked(Handle handle) { return host_->Heap().IsLocked(handle); }

std::vector<uint8_t> CodeBytes(Handle program) {
  int16_t length;
  std::memcpy(&length, *program + ProgramCodeLengthOffset, 2);
  const uint8_t* code = reinterpret_cast<const uint8_t*>(*program) + ProgramCodeOffset;
  // Returns a copy, so the bytes stay valid when the program's block moves or is disposed of.
  return std::vector<uint8_t>(code, code + length);
}

std::string Disassemble(Handle program) {
  std::vector<uint8_t> code = CodeBytes(program);
  return DisassembleCode(code.data(), code.size());
}

double SeedOf(Handle program) {
  double seed;
  // Going through memcpy means the seed need not be aligned for a double inside the block.
  std::memcpy(&seed, *program + ProgramSeedOffset, 8);
  return seed;
}

void SetSeed(Handle program, double seed) { std::memcpy(*program + ProgramSeedOffset, &seed, 8); }

// The caller owns the handle and must dispose of it before TearDown. The code length is stored in
// 16 signed bits, so code must not exceed 32767 bytes.
Handle MakeProgram(const std::vector<uint8_t>& code, double seed) {
  Handle program = host::NewHandle(int32_t(code.size()) + ProgramHeaderSize);
  int16_t length = int16_t(code.size());
  std::memcpy(*program + ProgramCodeLengthOffset, &length, 2);
  SetSeed(program, seed);
  // An empty vector may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (!code.empty()) std::memcpy(*program + ProgramCodeOffset, code.data(), code.size());
  return program;
}

// Lets tests tell apart values that == treats as equal: -0.0 gives 0x8000000000000000, 0.0 gives
// 0.
uint64_t Bits(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, 8);
  return bits;
}

}  // namespace formula_test
