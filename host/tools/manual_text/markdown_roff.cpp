// The small part of Markdown the project's texts use, converted line by line.
#include "host/tools/manual_text/markdown_roff.h"

#include <sstream>
#include <vector>

namespace lumet::manual {
namespace {

// A final line without a newline still counts, and a newline at the very end adds no empty line;
// empty text gives no lines.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The level of a heading line ("## Name" is 2), 0 for any other line.
int HeadingLevel(const std::string& line) {
  size_t level = 0;
  while (level < line.size() && line[level] == '#') ++level;
  // The blank after the marks is required, so "#tag", a bare "##" and seven marks in a row all
  // give 0.
  return level > 0 && level <= 6 && level < line.size() && line[level] == ' ' ? int(level) : 0;
}

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  // Blank text must leave here, since substr throws when its start is npos.
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Text for roff: a backslash shown as itself, and in code a minus that stays a minus.
std::string Escaped(const std::string& text, bool code) {
  std::string out;
  for (char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-' && code) {
      out += "\\-";
    } else {
      out += c;
    }
  }
  return out;
}

// One line of Markdown text with its inline marks as roff fonts.
std::string Inline(const std::string& text) {
  std::string out;
  for (size_t at = 0; at < text.size();) {
    if (text[at] == '`') {
      const size_t end = text.find('`', at + 1);
      if (end != std::string::npos) {
        // The code text goes to Escaped, not Inline, so "**" or brackets inside it stay literal. A
        // backtick without a partner falls through and is printed as itself.
        out += "\\fB" + Escaped(text.substr(at + 1, end - at - 1), true) + "\\fR";
        at = end + 1;
        continue;
      }
    }
    if (text.compare(at, 2, "**") == 0) {
      const size_t end = text.find("**", at + 2);
      if (end != std::string::npos) {
        out += "\\fB" + Inline(text.substr(at + 2, end - at - 2)) + "\\fR";
        at = end + 2;
        continue;
      }
    }
    if (text[at] == '[') {
      const size_t close = text.find("](", at);
      // A missing "](" passes on as npos, so the one test below covers both failures. For
      // "[a](b)", close is 2 and end is 5: "a" is kept, the target is dropped and scanning resumes
      // at 6.
      const size_t end = close == std::string::npos ? close : text.find(')', close);
      if (end != std::string::npos) {
        out += Inline(text.substr(at + 1, close - at - 1));
        at = end + 1;
        continue;
      }
    }
    // Cells leaves the escaped bar of a table cell as it was, and it turns into a plain bar here.
    if (text[at] == '\\' && at + 1 < text.size() && text[at + 1] == '|') {
      out += '|';
      at += 2;
      continue;
    }
    out += Escaped(std::string(1, text[at]), false);
    ++at;
  }
  return out;
}

// A line of output text: one that would begin with a dot or a quote (a roff
// request) begins with a zero-width character instead.
std::string TextLine(const std::string& roff) {
  return !roff.empty() && (roff[0] == '.' || roff[0] == '\'') ? "\\&" + roff : roff;
}

// The cells of a table row, "| a | b |", with escaped bars kept inside their cell.
std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  std::string cell;
  const std::string inner = Trim(row);
  // Starts after the opening bar. A cell is stored when its closing bar is reached, so a row of
  // just "|" has no cells.
  for (size_t at = 1; at < inner.size(); ++at) {
    if (inner[at] == '\\' && at + 1 < inner.size() && inner[at + 1] == '|') {
      cell += "\\|";
      ++at;
    } else if (inner[at] == '|') {
      cells.push_back(Trim(cell));
      cell.clear();
    } else {
      cell += inner[at];
    }
  }
  return cells;
}

// Needs at least one row, which the caller ensures. rows[0] is the header and rows[1] the
// separator line, so data starts at index 2.
std::string Table(const std::vector<std::string>& rows) {
  std::string out;
  const std::vector<std::string> header = Cells(rows[0]);
  for (size_t row = 2; row < rows.size(); ++row) {
    const std::vector<std::string> cells = Cells(rows[row]);
    if (cells.empty()) continue;
    out += ".TP\n" + TextLine(Inline(cells[0])) + "\n";
    for (size_t column = 1; column < cells.size(); ++column) {
      if (cells[column].empty()) continue;
      if (column > 1) out += ".br\n";
      // With headers Name, Unit, Range, the row "| a | V | 5 |" gives the tag a, then "Unit: V"
      // and "Range: 5". Rows of two cells get no label.
      const std::string label = cells.size() > 2 && column < header.size() ? header[column] + ": " : "";
      out += TextLine(Inline(label + cells[column])) + "\n";
    }
  }
  return out;
}

}  // namespace

std::optional<std::string> MarkdownSection(const std::string& markdown, const std::string& heading) {
  const std::vector<std::string> lines = SplitLines(markdown);
  for (size_t at = 0; at < lines.size(); ++at) {
    const int level = HeadingLevel(lines[at]);
    // The comparison is exact and the first match wins.
    if (level == 0 || Trim(lines[at].substr(size_t(level))) != heading) continue;
    std::string section;
    for (size_t next = at + 1; next < lines.size(); ++next) {
      const int nextLevel = HeadingLevel(lines[next]);
      // Deeper headings stay in: a level 2 section keeps its "###" parts and ends at the next "##"
      // or "#".
      if (nextLevel != 0 && nextLevel <= level) break;
      section += lines[next] + "\n";
    }
    return section;
  }
  return std::nullopt;
}

std::string MarkdownToRoff(const std::string& markdown) {
  const std::vector<std::string> lines = SplitLines(markdown);
  std::string out;
  // True while further text lines continue the current paragraph or bullet, so that they get no
  // new .PP.
  bool inParagraph = false;
  for (size_t at = 0; at < lines.size();) {
    const std::string& line = lines[at];
    const std::string trimmed = Trim(line);
    if (trimmed.rfind("<!--", 0) == 0) {
      while (at < lines.size() && lines[at].find("-->") == std::string::npos) ++at;
      // Steps past the line holding "-->", which for a one-line comment is the line it began on.
      ++at;
      inParagraph = false;
      continue;
    }
    if (trimmed.empty() || trimmed.rfind("![", 0) == 0) {
      inParagraph = false;
      ++at;
      continue;
    }
    if (HeadingLevel(line) != 0) {
      out += ".SS \"" + Inline(Trim(line.substr(size_t(HeadingLevel(line))))) + "\"\n";
      inParagraph = false;
      ++at;
      continue;
    }
    if (trimmed[0] == '|') {
      std::vector<std::string> rows;
      while (at < lines.size() && !Trim(lines[at]).empty() && Trim(lines[at])[0] == '|') rows.push_back(lines[at++]);
      if (rows.size() >= 2) out += Table(rows);
      inParagraph = false;
      continue;
    }
    const bool fenced = trimmed.rfind("```", 0) == 0;
    // Tests the untrimmed line, because the indentation is what marks code. Coming before the
    // bullet test, it also makes a "- " line indented by four blanks code.
    if (fenced || line.rfind("    ", 0) == 0) {
      out += ".PP\n.RS 4\n.nf\n";
      if (fenced) {
        // Anything after the opening marks, such as a language name, is ignored; an unclosed fence
        // runs to the end of the text.
        for (++at; at < lines.size() && Trim(lines[at]).rfind("```", 0) != 0; ++at) {
          out += TextLine(Escaped(lines[at], true)) + "\n";
        }
        ++at;
      } else {
        for (; at < lines.size() && (lines[at].rfind("    ", 0) == 0 || Trim(lines[at]).empty()); ++at) {
          if (!Trim(lines[at]).empty()) out += TextLine(Escaped(lines[at].substr(4), true)) + "\n";
        }
      }
      out += ".fi\n.RE\n";
      inParagraph = false;
      continue;
    }
    if (trimmed.rfind("- ", 0) == 0) {
      out += ".IP \\(bu 2\n" + TextLine(Inline(trimmed.substr(2))) + "\n";
      // Lines that follow directly flow into this bullet.
      inParagraph = true;
      ++at;
      continue;
    }
    if (!inParagraph) out += ".PP\n";
    // Trimmed text matters here, as roff breaks the output line at leading blanks.
    out += TextLine(Inline(trimmed)) + "\n";
    inParagraph = true;
    ++at;
  }
  return out;
}

}  // namespace lumet::manual
