// Every example of docs/formulas.md, run as the document shows it: in a
// ```console block, a line "$ lumet eval ARGUMENTS" is followed by what the
// command prints (standard output, or a fault on standard error).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/run_command.h"
#include "tests/support/test_paths.h"

namespace {

struct Example {
  int line = 0;         // of the command, from 1
  std::string command;  // as the document shows it
  std::vector<std::string> arguments;
  std::string expected;  // the lines after it, each with its line end
};

// The words of a command line: plain words and 'single-quoted' text; anything
// a shell would read differently (double quotes, backslashes, $) is refused so
// that the document shows exactly what runs.
bool SplitWords(const std::string& text, std::vector<std::string>& words) {
  std::string word;
  bool inWord = false;
  for (size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '\'') {
      const size_t end = text.find('\'', at + 1);
      if (end == std::string::npos) return false;
      word += text.substr(at + 1, end - at - 1);
      inWord = true;
      at = end;
    } else if (c == ' ') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else if (c == '"' || c == '\\' || c == '$' || c == '`') {
      return false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return true;
}

std::vector<Example> ExamplesOf(const std::string& markdown) {
  std::vector<Example> examples;
  const std::vector<std::string> lines = Lines(markdown);
  bool inConsole = false;
  for (size_t at = 0; at < lines.size(); ++at) {
    const std::string& line = lines[at];
    if (!inConsole) {
      inConsole = line == "```console";
      continue;
    }
    if (line.rfind("```", 0) == 0) {
      inConsole = false;
    } else if (line.rfind("$ ", 0) == 0) {
      examples.push_back({int(at + 1), line.substr(2), {}, ""});
    } else {
      if (examples.empty()) {
        ADD_FAILURE() << "docs/formulas.md:" << at + 1 << ": output before any command";
        continue;
      }
      examples.back().expected += line + "\n";
    }
  }
  EXPECT_FALSE(inConsole) << "docs/formulas.md: a console block is not closed";
  return examples;
}

std::string Document() {
  std::ifstream in(TestSourceDir() + "/../docs/formulas.md", std::ios::binary);
  EXPECT_TRUE(in) << "cannot read docs/formulas.md";
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(FormulasDocument, EveryExamplePrintsWhatTheDocumentShows) {
  const std::vector<Example> examples = ExamplesOf(Document());
  ASSERT_FALSE(examples.empty()) << "docs/formulas.md has no ```console block of examples";
  for (const Example& example : examples) {
    std::vector<std::string> words;
    ASSERT_TRUE(SplitWords(example.command, words) && words.size() >= 3 && words[0] == "lumet" && words[1] == "eval")
        << "docs/formulas.md:" << example.line << ": not a plain `lumet eval` command: " << example.command;
    words.erase(words.begin());
    const CommandResult outcome = RunLumet(words);
    // A value goes to standard output (exit 0), a fault to standard error (exit 1).
    EXPECT_EQ(outcome.exitCode, outcome.err.empty() ? 0 : 1)
        << "docs/formulas.md:" << example.line << ": " << example.command << "\n"
        << outcome.err;
    EXPECT_EQ(outcome.out + outcome.err, example.expected)
        << "docs/formulas.md:" << example.line << ": " << example.command;
  }
}
