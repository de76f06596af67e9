// The disassembly, drawn from the opcode table's names and operand sizes.
#include "extension/formula/disassembler.h"

#include <cstdio>
#include <cstring>

#include "extension/formula/opcode_table.h"

// Walks the code once from the front, looking each byte up in the opcode table and stepping over
// its operand bytes.
std::string DisassembleCode(const uint8_t* code, size_t length) {
  std::string out;
  for (size_t pos = 0; pos < length; ++pos) {
    if (!out.empty()) out += ' ';
    const OpcodeInfo* row = FindOpcode(code[pos]);
    if (row == nullptr) {
      out += "?" + std::to_string(code[pos]);
      continue;
    }
    out += row->name;
    // The last operand byte must exist: at pos 0, length 9 passes and 8 does not.
    if (row->operation == Operation::Literal && pos + LiteralBytes < length) {
      double value;
      std::memcpy(&value, code + pos + 1, sizeof value);
      char text[40];
      std::snprintf(text, sizeof text, " %.17g", value);
      out += text;
    }
    // A truncated literal also skips eight, which ends the loop.
    pos += size_t(row->operandBytes);
  }
  return out;
}
