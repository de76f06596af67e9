// manual_text FILE.md HEADING: the section under HEADING of a Markdown file as
// roff for the manual page, on standard output (exit 1 when there is none).
#include <cstdio>
#include <fstream>
#include <iterator>

#include "host/tools/manual_text/markdown_roff.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: manual_text FILE.md HEADING\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "manual_text: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::string markdown((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::optional<std::string> section = lumet::manual::MarkdownSection(markdown, argv[2]);
  if (!section) {
    std::fprintf(stderr, "manual_text: %s has no heading \"%s\"\n", argv[1], argv[2]);
    return 1;
  }
  const std::string roff = lumet::manual::MarkdownToRoff(*section);
  return std::fwrite(roff.data(), 1, roff.size(), stdout) == roff.size() && std::fflush(stdout) == 0 ? 0 : 1;
}
