// Fuzzes the way a command-line formula reaches the formula engine: any bytes
// as UTF-8, converted to Mac OS Roman (or refused at the byte named), then
// compiled with the host's handle services as lumet record checks it. Mac OS
// Roman text must also survive the trip to UTF-8 and back unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "extension/formula/formula_engine.h"
#include "host/core/host.h"
#include "lumet/host_records.h"
#include "lumet/wire_codes.h"
#include "toolbox/mac_roman.h"
#include "toolbox/pascal_text.h"

namespace {

lumet::Host* host = nullptr;

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  host = new lumet::Host();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  // Every Mac OS Roman text goes to UTF-8 and comes back the same.
  std::string back;
  Check(Utf8ToMacRoman(MacRomanToUtf8(bytes), back));
  Check(back == bytes);

  std::string macRoman;
  size_t failed = 0;
  if (!Utf8ToMacRoman(bytes, macRoman, &failed)) {
    Check(failed < bytes.size());
    return 0;
  }
  if (macRoman.size() > size_t(MaxFormulaLength)) return 0;
  Str255 text;
  ToPascal(macRoman, text);
  lumet::Host::Scope scope(*host);
  Handle program = nullptr;
  int16_t position = 0;
  const int16_t error = CompileFormula(*host->ServiceTable(), text, PackSeparators(',', '.'), &program, &position);
  Check(error >= 0 && error <= 9);
  if (program != nullptr) lumet::services::DisposeHandle(*host->ServiceTable(), program);
  return 0;
}
