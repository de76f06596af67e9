// The formula tests' support: handle services answering as the host does and
// helpers around CompileFormula, EvaluateFormula and the opcode name table.
#include "formula_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "formula/opcodes.h"
#include "formula/program_layout.h"

namespace formula_test {
namespace {

struct Block {
  int32_t size;
  int locks;
};
std::map<Handle, Block> gBlocks;
bool gFailAllocations = false;
HostServiceTable gTable;

Handle TestNewHandle(int32_t size) {
  if (gFailAllocations || size < 0) return nullptr;
  Handle handle = static_cast<Handle>(std::malloc(sizeof(Ptr)));
  *handle = static_cast<Ptr>(std::malloc(size > 0 ? size : 1));
  gBlocks[handle] = {size, 0};
  return handle;
}

// Resizing moves the block, so a pointer kept into it across a resize breaks.
void TestSetHandleSize(Handle handle, int32_t size) {
  Block& block = gBlocks.at(handle);
  if (gFailAllocations || size < 0 || block.locks > 0) return;
  Ptr moved = static_cast<Ptr>(std::malloc(size > 0 ? size : 1));
  std::memcpy(moved, *handle, size < block.size ? size : block.size);
  std::memset(*handle, 0xA5, block.size);
  std::free(*handle);
  *handle = moved;
  block.size = size;
}

int32_t TestGetHandleSize(Handle handle) { return gBlocks.at(handle).size; }
void TestLockHandle(Handle handle) { gBlocks.at(handle).locks += 1; }
void TestUnlockHandle(Handle handle) { gBlocks.at(handle).locks = 0; }

void TestDisposeHandle(Handle handle) {
  if (handle == nullptr) return;
  gBlocks.erase(handle);
  std::free(*handle);
  std::free(handle);
}

}  // namespace

void FormulaTest::SetUp() {
  std::memset(&gTable, 0, sizeof gTable);
  gTable.slots[host::NewHandleSlot] = reinterpret_cast<void*>(&TestNewHandle);
  gTable.slots[host::SetHandleSizeSlot] = reinterpret_cast<void*>(&TestSetHandleSize);
  gTable.slots[host::GetHandleSizeSlot] = reinterpret_cast<void*>(&TestGetHandleSize);
  gTable.slots[host::LockHandleSlot] = reinterpret_cast<void*>(&TestLockHandle);
  gTable.slots[host::UnlockHandleSlot] = reinterpret_cast<void*>(&TestUnlockHandle);
  gTable.slots[host::DisposeHandleSlot] = reinterpret_cast<void*>(&TestDisposeHandle);
  gHostServices = &gTable;
  gFailAllocations = false;
}

void FormulaTest::TearDown() {
  if (program_ != nullptr) TestDisposeHandle(program_);
  program_ = nullptr;
  EXPECT_EQ(LiveHandles(), 0) << "a handle was leaked";
  for (auto& [handle, block] : gBlocks) {
    std::free(*handle);
    std::free(handle);
  }
  gBlocks.clear();
  gHostServices = nullptr;
}

FormulaTest::Compiled FormulaTest::Compile(const std::string& text, uint16_t separators) {
  Str255 pascal;
  pascal[0] = uint8_t(text.size());
  std::memcpy(pascal + 1, text.data(), text.size() > 255 ? 255 : text.size());
  int16_t position = -1;
  int16_t error = CompileFormula(pascal, separators, &program_, &position);
  if (error == 0 && program_ != nullptr) {
    EXPECT_EQ(gBlocks.at(program_).locks, 0) << "program left locked";
  }
  return {error, position};
}

double FormulaTest::Value(double t) {
  double result = -1.0;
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

void FormulaTest::FailAllocations(bool enabled) { gFailAllocations = enabled; }
int FormulaTest::LiveHandles() { return int(gBlocks.size()); }

std::vector<uint8_t> CodeBytes(Handle program) {
  int16_t length;
  std::memcpy(&length, *program + ProgramCodeLengthOffset, 2);
  const uint8_t* code = reinterpret_cast<const uint8_t*>(*program) + ProgramCodeOffset;
  return std::vector<uint8_t>(code, code + length);
}

std::string Disassemble(Handle program) {
  std::vector<uint8_t> code = CodeBytes(program);
  std::string out;
  for (size_t pos = 0; pos < code.size(); ++pos) {
    if (!out.empty()) out += ' ';
    const char* name = OpcodeName(code[pos]);
    out += name ? name : "?" + std::to_string(code[pos]);
    if (code[pos] == uint8_t(Opcode::Constant) && pos + 8 < code.size() + 0) {
      double value;
      std::memcpy(&value, &code[pos + 1], 8);
      char text[40];
      std::snprintf(text, sizeof text, " %.17g", value);
      out += text;
      pos += 8;
    }
  }
  return out;
}

double SeedOf(Handle program) {
  double seed;
  std::memcpy(&seed, *program + ProgramSeedOffset, 8);
  return seed;
}

void SetSeed(Handle program, double seed) { std::memcpy(*program + ProgramSeedOffset, &seed, 8); }

Handle MakeProgram(const std::vector<uint8_t>& code, double seed) {
  Handle program = TestNewHandle(int32_t(code.size()) + ProgramHeaderSize);
  int16_t length = int16_t(code.size());
  std::memcpy(*program + ProgramCodeLengthOffset, &length, 2);
  SetSeed(program, seed);
  if (!code.empty()) std::memcpy(*program + ProgramCodeOffset, code.data(), code.size());
  return program;
}

uint64_t Bits(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, 8);
  return bits;
}

}  // namespace formula_test
