// lumet eval: compiles one formula with the extension's formula engine and
// prints its value at each time given, or the fault and where it stands.
#include <locale.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "extension/formula/formula_engine.h"
#include "host/cli/command_registry.h"
#include "host/core/bundle_loader.h"
#include "lumet/host_records.h"
#include "lumet/wire_codes.h"
#include "toolbox/clock.h"
#include "toolbox/mac_roman.h"
#include "toolbox/pascal_text.h"
#include "toolbox/resources.h"

namespace lumet::cli {
namespace {

struct Options {
  std::string listSeparator = ",";     // UTF-8, one character
  std::string decimalSeparator = ".";  // UTF-8, one character
  std::optional<uint32_t> seed;
  bool showCode = false;
  std::string formula;             // UTF-8
  std::vector<std::string> times;  // C-locale numbers; none means one evaluation at 0
};
Options options;

// One Mac OS Roman character from a UTF-8 option value.
uint8_t SeparatorCharacter(const std::string& utf8, const char* option) {
  std::string macRoman;
  if (!Utf8ToMacRoman(utf8, macRoman) || macRoman.size() != 1) {
    throw UsageError(std::string(option) + " takes one character, not \"" + utf8 + "\"");
  }
  return uint8_t(macRoman[0]);
}

double ParseTime(const std::string& text) {
  static locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
  char* end = nullptr;
  double value = strtod_l(text.c_str(), &end, cLocale);
  if (text.empty() || end != text.c_str() + text.size()) {
    throw UsageError("not a time: \"" + text + "\"");
  }
  return value;
}

// What the extension says of compiler result `error`, from the bundle's
// resource file (the bundle itself is not loaded).
std::string StatusText(const HostServiceTable& services, const std::string& bundlePath, int16_t error) {
  const std::string path = bundlePath + "/" + BundleResourcePath;
  const int16_t file = OpenResourceFile(path.c_str());
  Str255 text = {0};
  if (file != -1) {
    DescribeCompileResult(services, Get1Resource(FourCharCode("STR#"), ExtensionStringList), error, text);
    CloseResFile(file);
  }
  if (text[0] == 0) return "(no message text: " + path + " has none)";
  return TerminalText(FromPascal(text));
}

// The formula as the terminal may show it, and a caret under character
// `position` (1-based): a control character shown as \xHH is four wide.
void ShowPosition(const std::string& macRomanFormula, int16_t position) {
  std::string caret;
  for (int i = 0; i + 1 < position && i < int(macRomanFormula.size()); ++i) {
    for (char byte : TerminalText(macRomanFormula.substr(size_t(i), 1)))
      if ((uint8_t(byte) & 0xC0) != 0x80) caret += ' ';  // one blank per character shown
  }
  std::fprintf(stderr, "%s\n%s^\n", TerminalText(macRomanFormula).c_str(), caret.c_str());
}

void PrintCode(Handle program) {
  const CodeListing listing = ListCode(program);
  std::printf("code length %zu\n", listing.bytes.size());
  for (size_t i = 0; i < listing.bytes.size(); ++i) std::printf(i == 0 ? "%02x" : " %02x", listing.bytes[i]);
  std::printf("\n");
}

void Setup(CLI::App& command) {
  command.add_option("--list-separator", options.listSeparator, "the list separator (default \",\")");
  command.add_option("--decimal-separator", options.decimalSeparator, "the decimal separator (default \".\")");
  command.add_option("--seed", options.seed, "reproducible noise: the microsecond clock counts from N, as for record");
  command.add_flag("--code", options.showCode, "print the code length and the code bytes in hex first");
  command.add_option("formula", options.formula, "the formula in t (UTF-8)")->required();
  command.add_option("times", options.times, "times t at which to evaluate (default 0)");
}

int Run(const CommandContext& context) {
  const uint8_t listSeparator = SeparatorCharacter(options.listSeparator, "--list-separator");
  const uint8_t decimalSeparator = SeparatorCharacter(options.decimalSeparator, "--decimal-separator");
  std::string macRoman;
  if (!Utf8ToMacRoman(options.formula, macRoman)) {
    throw CommandError("the formula is not UTF-8 text that Mac OS Roman can hold", RunFailedExit);
  }
  if (macRoman.size() > 255) throw CommandError("the formula is longer than 255 characters", RunFailedExit);
  std::vector<double> times;
  for (const std::string& text : options.times) times.push_back(ParseTime(text));
  if (times.empty()) times.push_back(0.0);

  // The compilation seeds the program from the microsecond clock, as record's do.
  if (options.seed) UseCountingMicroseconds(*options.seed);
  // The engine calls the host's handle services; no bundle is needed.
  Host host;
  Host::Scope scope(host);

  Str255 text;
  ToPascal(macRoman, text);
  Handle program = nullptr;
  int16_t position = 0;
  const int16_t error =
      CompileFormula(*host.ServiceTable(), text, PackSeparators(listSeparator, decimalSeparator), &program, &position);
  if (error != 0) {
    std::fprintf(stderr, "error %d at position %d: %s\n", error, position,
                 StatusText(*host.ServiceTable(), context.bundlePath, error).c_str());
    ShowPosition(macRoman, position);
    return RunFailedExit;
  }
  // The channel's formula field holds fewer characters than the compiler reads.
  if (macRoman.size() > size_t(MaxFormulaLength)) {
    std::fprintf(stderr, "the formula compiles, but a channel holds at most %d characters, not %zu\n", MaxFormulaLength,
                 macRoman.size());
    lumet::services::DisposeHandle(*host.ServiceTable(), program);
    return RunFailedExit;
  }

  if (options.showCode) PrintCode(program);
  for (double t : times) {
    double value;
    if (!EvaluateFormula(t, program, &value)) {
      std::printf("fail\n");
    } else if (std::isnan(value)) {
      std::printf("nan\n");  // whatever its sign bit, as every command writes it
    } else {
      std::printf("%.17g\n", value);
    }
  }
  lumet::services::DisposeHandle(*host.ServiceTable(), program);
  return 0;
}

CommandRegistration evalCommand{"eval", "Compile a formula and print its value at each time t", Setup, Run};

}  // namespace
}  // namespace lumet::cli
