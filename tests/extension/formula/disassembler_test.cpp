// The disassembly: names from the opcode table, constants with their value,
// bytes that are no opcode, and a constant cut short by the end of the code.
#include "extension/formula/disassembler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct DisassemblyCase {
  std::vector<uint8_t> code;
  const char* text;
};

const DisassemblyCase Cases[] = {
    {{}, ""},
    {{0x02, 0x16}, "t sin"},
    {{0x01, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F, 0x02, 0x0C}, "const 1.5 t *"},
    {{0x02, 99, 0, 255, 0x21}, "t ?99 ?0 ?255 neg"},
    {{0x02, 0x01, 0, 0, 0}, "t const"},  // the constant's bytes run past the end
    {{0x3C, 0x3D, 0x23, 0x22}, "pulse mod wnoise noise"},
};

}  // namespace

TEST(DisassemblerTest, Cases) {
  for (const DisassemblyCase& item : Cases) {
    EXPECT_EQ(DisassembleCode(item.code.data(), item.code.size()), item.text) << item.text;
  }
}
