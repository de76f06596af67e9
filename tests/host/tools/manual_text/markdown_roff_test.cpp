// The manual's sections from Markdown: the section chosen by its heading, and
// each kind of Markdown the project's texts use as roff, written out by hand.
#include "host/tools/manual_text/markdown_roff.h"

#include <gtest/gtest.h>

namespace {

using lumet::manual::MarkdownSection;
using lumet::manual::MarkdownToRoff;

TEST(MarkdownRoff, ASectionRunsToTheNextHeadingOfItsLevel) {
  const std::string text = "# Top\nintro\n## One\na\n### Inner\nb\n## Two\nc\n";
  // The deeper heading Inner stays inside the section; Two, at the same level as One, ends it. The
  // heading line chosen is not part of the result.
  EXPECT_EQ(MarkdownSection(text, "One"), std::optional<std::string>("a\n### Inner\nb\n"));
  EXPECT_EQ(MarkdownSection(text, "Two"), std::optional<std::string>("c\n"));
  // A heading that is absent gives no value, which differs from a section with empty text.
  EXPECT_EQ(MarkdownSection(text, "Three"), std::nullopt);
}

TEST(MarkdownRoff, EachKindOfTextBecomesItsRoff) {
  // In roff a line starting with a dot or a quote is a request, so such text needs \& in front. A
  // table row becomes a tagged paragraph: with two columns the second is plain text, with more
  // each value follows its column's name.
  const struct {
    std::string markdown;
    std::string roff;
  } cases[] = {
      {"A line\nand its next.\n\nAnother.\n", ".PP\nA line\nand its next.\n.PP\nAnother.\n"},
      {"Use `--range 2=2V`, **not** [this](x.md).\n", ".PP\nUse \\fB\\-\\-range 2=2V\\fR, \\fBnot\\fR this.\n"},
      {"### Limits\n", ".SS \"Limits\"\n"},
      {".starts with a dot\n'and a quote\n", ".PP\n\\&.starts with a dot\n\\&'and a quote\n"},
      {"a \\ backslash\n", ".PP\na \\e backslash\n"},
      {"- one\n- two\n", ".IP \\(bu 2\none\n.IP \\(bu 2\ntwo\n"},
      {"    lumet record -o run.wav\n    lumet show\n",
       ".PP\n.RS 4\n.nf\nlumet record \\-o run.wav\nlumet show\n.fi\n.RE\n"},
      {"| key | value |\n|---|---|\n| `a` | the a\\|b |\n", ".TP\n\\fBa\\fR\nthe a|b\n"},
      {"| k | x | y |\n|---|---|---|\n| a | 1 | 2 |\n", ".TP\na\nx: 1\n.br\ny: 2\n"},
      {"<!-- a comment\n     on two lines -->\n![picture](p.png)\nText.\n", ".PP\nText.\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(MarkdownToRoff(c.markdown), c.roff) << c.markdown;
}

}  // namespace
