// The manual page's sections written from the project's Markdown texts (the
// README, docs/formulas.md, docs/manual.md), so that each text exists once.
#pragma once

#include <optional>
#include <string>

namespace lumet::manual {

// The lines under the heading whose text is `heading` (at any level), up to the
// next heading of the same level or above; nullopt when there is none.
std::optional<std::string> MarkdownSection(const std::string& markdown, const std::string& heading);

// Markdown as roff for a manual page: paragraphs as .PP, headings below the
// section's as .SS, "- " items as bulleted .IP, indented or fenced code as
// unfilled text, and tables as one tagged paragraph (.TP) per row: the first
// cell the tag, the second the text, further cells as "Header: text" lines.
// `code`, **bold** and links keep their text (code and bold in bold); HTML
// comments and pictures are left out. Backslashes, and dots or quotes that
// begin a line, are escaped.
std::string MarkdownToRoff(const std::string& markdown);

}  // namespace lumet::manual
