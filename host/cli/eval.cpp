// lumet eval: compiles one formula with the extension's formula engine and
// prints its value at each time given, or the fault and where it stands.
#include <locale.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "extension/formula/formula_engine.h"
#include "extension/formula/program_layout.h"
#include "host/cli/command_registry.h"
#include "toolbox/mac_roman.h"
#include "toolbox/pascal_text.h"
#include "toolbox/resources.h"

namespace lumet::cli {

struct EvalOptions {
  std::string bundlePath;
  std::string listSeparator = ",";     // UTF-8, one character
  std::string decimalSeparator = ".";  // UTF-8, one character
  bool hasSeed = false;
  uint32_t seed = 0;
  bool showCode = false;
  std::string formula;             // UTF-8
  std::vector<std::string> times;  // C-locale numbers; none means one evaluation at 0
};

int RunEval(const EvalOptions& options);

namespace {

constexpr int16_t StringListId = 210;
constexpr int16_t FirstCompileStatus = 10;  // string 10 + E describes compiler result E

// One Mac OS Roman character from a UTF-8 option value.
uint8_t SeparatorCharacter(const std::string& utf8, const char* option) {
  std::string macRoman;
  if (!Utf8ToMacRoman(utf8, macRoman) || macRoman.size() != 1) {
    throw CommandError(std::string(option) + " takes one character, not \"" + utf8 + "\"", 2);
  }
  return uint8_t(macRoman[0]);
}

double ParseTime(const std::string& text) {
  static locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
  char* end = nullptr;
  double value = strtod_l(text.c_str(), &end, cLocale);
  if (text.empty() || end != text.c_str() + text.size()) {
    throw CommandError("not a time: \"" + text + "\"", 2);
  }
  return value;
}

// The compiler's status text for code E from the extension's string list.
std::string StatusText(const std::string& bundlePath, int16_t error) {
  const std::string path = bundlePath + "/Contents/Resources/wavelore.rsrc";
  int16_t file = OpenResourceFile(path.c_str());
  Str255 text = {0};
  if (file != -1) {
    GetIndString(text, StringListId, int16_t(FirstCompileStatus + error));
    CloseResFile(file);
  }
  if (text[0] == 0) return "(no message text: " + path + " has none)";
  return TerminalText(FromPascal(text));
}

// The formula as typed, and a caret under character `position` (1-based).
void ShowPosition(const std::string& utf8Formula, const std::string& macRomanFormula, int16_t position) {
  std::string caret;
  for (int i = 0; i + 1 < position && i < int(macRomanFormula.size()); ++i) {
    caret += macRomanFormula[i] == '\t' ? '\t' : ' ';
  }
  std::fprintf(stderr, "%s\n%s^\n", utf8Formula.c_str(), caret.c_str());
}

void PrintCode(Handle program) {
  int16_t length;
  std::memcpy(&length, *program + ProgramCodeLengthOffset, sizeof length);
  std::printf("code length %d\n", length);
  const uint8_t* code = reinterpret_cast<const uint8_t*>(*program) + ProgramCodeOffset;
  for (int i = 0; i < length; ++i) std::printf(i == 0 ? "%02x" : " %02x", code[i]);
  std::printf("\n");
}

EvalOptions gOptions;

void Setup(CLI::App& command) {
  command.add_option("--list-separator", gOptions.listSeparator, "the list separator (default \",\")");
  command.add_option("--decimal-separator", gOptions.decimalSeparator, "the decimal separator (default \".\")");
  command.add_option("--seed", gOptions.seed, "the program's random seed after compilation")
      ->check(CLI::Range(uint32_t(0), uint32_t(2147483646)))
      ->each([](const std::string&) { gOptions.hasSeed = true; });
  command.add_flag("--code", gOptions.showCode, "print the code length and the code bytes in hex first");
  command.add_option("formula", gOptions.formula, "the formula in t (UTF-8)")->required();
  command.add_option("times", gOptions.times, "times t at which to evaluate (default 0)");
}

int Run(const CommandContext& context) {
  gOptions.bundlePath = context.bundlePath;
  return RunEval(gOptions);
}

CommandRegistration evalCommand{"eval", "Compile a formula and print its value at each time t", Setup, Run};

}  // namespace

int RunEval(const EvalOptions& options) {
  const uint8_t listSeparator = SeparatorCharacter(options.listSeparator, "--list-separator");
  const uint8_t decimalSeparator = SeparatorCharacter(options.decimalSeparator, "--decimal-separator");
  std::string macRoman;
  if (!Utf8ToMacRoman(options.formula, macRoman)) {
    throw CommandError("the formula is not UTF-8 text that Mac OS Roman can hold", 2);
  }
  if (macRoman.size() > 255) throw CommandError("the formula is longer than 255 characters", 2);
  std::vector<double> times;
  for (const std::string& text : options.times) times.push_back(ParseTime(text));
  if (times.empty()) times.push_back(0.0);

  // The engine calls the host's handle services; no bundle is needed.
  Host host;
  Host::Scope scope(host);

  Str255 text;
  ToPascal(macRoman, text);
  Handle program = nullptr;
  int16_t position = 0;
  const int16_t error =
      CompileFormula(*host.ServiceTable(), text, uint16_t(listSeparator | decimalSeparator << 8), &program, &position);
  if (error != 0) {
    std::fprintf(stderr, "error %d at position %d: %s\n", error, position,
                 StatusText(options.bundlePath, error).c_str());
    ShowPosition(options.formula, macRoman, position);
    return 1;
  }

  if (options.hasSeed) {
    const double seed = options.seed;
    std::memcpy(*program + ProgramSeedOffset, &seed, sizeof seed);
  }
  if (options.showCode) PrintCode(program);
  for (double t : times) {
    double value;
    if (EvaluateFormula(t, program, &value)) {
      std::printf("%.17g\n", value);
    } else {
      std::printf("fail\n");
    }
  }
  lumet::services::DisposeHandle(*host.ServiceTable(), program);
  return 0;
}

}  // namespace lumet::cli
