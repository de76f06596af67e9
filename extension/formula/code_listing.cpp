// What a compiled program holds, read out of its block for those outside the
// engine: the code with its disassembly, and the generator's seed.
#include <cstring>

#include "extension/formula/disassembler.h"
#include "extension/formula/formula_engine.h"
#include "extension/formula/program_layout.h"

CodeListing ListCode(Handle program) {
  CodeListing listing;
  if (program == nullptr || *program == nullptr) return listing;
  int16_t length;
  std::memcpy(&length, *program + ProgramCodeLengthOffset, sizeof length);
  const uint8_t* code = reinterpret_cast<const uint8_t*>(*program) + ProgramCodeOffset;
  listing.bytes.assign(code, code + (length > 0 ? length : 0));
  listing.text = DisassembleCode(listing.bytes.data(), listing.bytes.size());
  return listing;
}

double ProgramSeed(Handle program) {
  double seed = 0.0;
  if (program != nullptr && *program != nullptr) std::memcpy(&seed, *program + ProgramSeedOffset, sizeof seed);
  return seed;
}
