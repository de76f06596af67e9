// rezc: compiles a resource source (UTF-8 text) into a resource file, or lists
// the resources of a compiled file.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "toolbox/mac_roman.h"
#include "toolbox/resource_file.h"
#include "toolbox/tools/rezc/rez_compiler.h"

namespace {

// Reads the command line as one of two jobs, listing or compiling, and turns the outcome into an
// exit status. Success gives 0, a failed job 1 and wrong usage 2. A failed job reports on stderr
// with the file's name in front, and errors in the source add line and column.
int Usage() {
  std::fprintf(stderr, "usage: rezc SOURCE -o OUTPUT\n       rezc --list FILE\n");
  return 2;
}

int List(const std::string& path) {
  std::vector<ResourceEntry> entries;
  std::string error;
  if (!ReadResourceFile(path, entries, &error)) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
    return 1;
  }
  for (const ResourceEntry& entry : entries) {
    // Unpacks the four characters from the highest byte down, so 0x4D454E55 shows as MENU; the
    // final 0 ends the string for printf.
    char type[5] = {char(entry.type >> 24), char(entry.type >> 16), char(entry.type >> 8), char(entry.type), 0};
    std::printf("'%s' %6d %6zu bytes  %s\n", type, entry.id, entry.data.size(), MacRomanToUtf8(entry.name).c_str());
  }
  return 0;
}

int Compile(const std::string& sourcePath, const std::string& outputPath) {
  std::ifstream in(sourcePath, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot open the source\n", sourcePath.c_str());
    return 1;
  }
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<ResourceEntry> entries;
  try {
    entries = rezc::CompileResourceSource(source);
  } catch (const rezc::SourceError& error) {
    std::fprintf(stderr, "%s:%d:%d: %s\n", sourcePath.c_str(), error.line, error.column, error.what());
    return 1;
  }
  std::string error;
  if (!WriteResourceFile(outputPath, entries, &error)) {
    std::fprintf(stderr, "%s: %s\n", outputPath.c_str(), error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--list") return List(argv[2]);
  // The output option may follow or precede the source, so the two calls take their paths from
  // different positions.
  if (argc == 4 && std::string(argv[2]) == "-o") return Compile(argv[1], argv[3]);
  if (argc == 4 && std::string(argv[1]) == "-o") return Compile(argv[3], argv[2]);
  return Usage();
}
