// The WAV comment's text and its budget. A comment reads:
//
//   full scale -1..1 per channel:
//   ch1 -10..10 V: sin(2*pi*t)
//   ch3 3.976..6.024 mA
//   1 formula left out: the comment holds 2045 characters
//   seed: 7
//   ch3 without values: 0.002 s to 0.003 s
//   stopped early: SIGINT after 2500 of 3000 rows
//
// A channel's line gives the values -1 and 1 of its track in its units, then
// its formula when one is known and fits. The stretches come last in the
// budget: the track's NaNs show them too.
#include "host/formats/wav_comment.h"

#include <array>
#include <cstdio>
#include <vector>

namespace lumet {

namespace {

// A scale's end in up to 9 significant digits, enough for a float sample's steps.
std::string ScaleNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

// One piece of a line in ASCII, its line breaks as blanks.
std::string AsciiLine(const std::string& utf8) {
  std::string text = AsciiCommentText(utf8);
  for (char& c : text)
    if (c == '\n') c = ' ';
  return text;
}

// "3 more stretches without values".
std::string MoreStretchesLine(int64_t count, StretchKind kind) {
  return std::to_string(count) + " more stretches " + StretchKindName(kind);
}

size_t TextSize(const std::vector<std::string>& lines) {
  size_t size = 0;
  for (const std::string& line : lines) size += line.size() + 1;
  return size == 0 ? 0 : size - 1;  // no line break after the last
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

}  // namespace

std::string AsciiCommentText(const std::string& utf8) {
  static const struct {
    const char* utf8;
    const char* ascii;
  } Spelled[] = {{"\xCF\x80", "pi"},  {"\xE2\x88\x8F", "pi"}, {"\xC2\xB5", "u"},      {"\xCE\xBC", "u"},
                 {"\xC2\xB0", "deg"}, {"\xCE\xA9", "Ohm"},    {"\xE2\x84\xA6", "Ohm"}};
  std::string text;
  for (size_t at = 0; at < utf8.size(); ++at) {
    const uint8_t c = uint8_t(utf8[at]);
    if (c == '\n' || (c >= 0x20 && c < 0x7F)) {
      text += char(c);
      continue;
    }
    if (c < 0x80) {
      text += '?';
      continue;
    }
    // One character of several bytes.
    const size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    const std::string character = utf8.substr(at, length);
    const char* ascii = "?";
    for (const auto& spelled : Spelled)
      if (character == spelled.utf8) ascii = spelled.ascii;
    text += ascii;
    at += length - 1;
  }
  return text;
}

std::string WavCommentText(const RecordingHeader& header, const ChannelFormulas& formulas,
                           const RowStretches& withoutValues, const std::string& stopNote, size_t most) {
  std::vector<std::string> lines = {"full scale -1..1 per channel:"};
  for (const ChannelScale& channel : header.channels) {
    std::string line = "ch" + std::to_string(channel.channel) + " " +
                       ScaleNumber(channel.centre - channel.unitsPerConverter) + ".." +
                       ScaleNumber(channel.centre + channel.unitsPerConverter);
    if (!channel.units.empty()) line += " " + AsciiLine(channel.units);
    lines.push_back(line);
  }
  const std::string seed = header.seed ? "seed: " + std::to_string(*header.seed) : "";
  std::vector<std::string> tail;  // the seed before the stretches, the stop after them
  if (!seed.empty()) tail.push_back(seed);
  if (!stopNote.empty()) tail.push_back("stopped early: " + AsciiLine(stopNote));
  std::array<int64_t, StretchKindCount> ofKind{};
  for (const RowStretch& stretch : withoutValues.Kept()) ++ofKind[size_t(stretch.kind)];
  // Room left after the lines that always stay, with the widest count lines the stretches can need.
  size_t widestCounts = 0;
  for (size_t kind = 0; kind < StretchKindCount; ++kind) {
    ofKind[kind] += withoutValues.NotKept(StretchKind(kind));
    if (ofKind[kind] > 0) widestCounts += MoreStretchesLine(ofKind[kind], StretchKind(kind)).size() + 1;
  }
  const size_t fixed = TextSize(lines) + 1 + TextSize(tail) + widestCounts;
  size_t room = most > fixed ? most - fixed : 0;

  // Each formula on its channel's line, or on a line of its own for a channel not recorded.
  struct Piece {
    size_t line;  // index into lines, or 0 for a line of its own
    std::string text;
    size_t Cost() const { return text.size() + (line == 0 ? 1 : 0); }
  };
  std::vector<Piece> pieces;
  size_t allFormulas = 0;
  for (const auto& [number, formula] : formulas) {
    size_t line = 0;
    for (size_t c = 0; c < header.channels.size(); ++c)
      if (header.channels[c].channel == number) line = c + 1;
    pieces.push_back({line, (line != 0 ? ": " : "ch" + std::to_string(number) + ": ") + AsciiLine(formula)});
    allFormulas += pieces.back().Cost();
  }
  const std::string leftOutTail = " left out: the comment holds " + std::to_string(most) + " characters";
  if (allFormulas > room) {
    const size_t widestNote =
        std::to_string(pieces.size()).size() + std::string(" formulas").size() + leftOutTail.size();
    room = room > widestNote + 1 ? room - widestNote - 1 : 0;
  }
  std::vector<std::string> ownLines;
  size_t leftOut = 0;
  for (const Piece& piece : pieces) {
    if (piece.Cost() > room) {
      ++leftOut;
      continue;
    }
    room -= piece.Cost();
    if (piece.line != 0) {
      lines[piece.line] += piece.text;
    } else {
      ownLines.push_back(piece.text);
    }
  }
  lines.insert(lines.end(), ownLines.begin(), ownLines.end());
  if (leftOut > 0) lines.push_back(std::to_string(leftOut) + (leftOut == 1 ? " formula" : " formulas") + leftOutTail);

  if (!seed.empty()) lines.push_back(seed);
  // The stretches in the room that is left, in order; the rest counted.
  std::array<int64_t, StretchKindCount> unlisted{};
  for (size_t kind = 0; kind < StretchKindCount; ++kind) unlisted[kind] = withoutValues.NotKept(StretchKind(kind));
  bool full = false;
  for (const RowStretch& stretch : withoutValues.Kept()) {
    const std::string line = "ch" + std::to_string(header.channels[size_t(stretch.channel)].channel) + " " +
                             StretchName(stretch) + ": " + StretchTimes(stretch, header.sampleInterval);
    full = full || line.size() + 1 > room;
    if (full) {
      ++unlisted[size_t(stretch.kind)];
      continue;
    }
    room -= line.size() + 1;
    lines.push_back(line);
  }
  for (size_t kind = 0; kind < StretchKindCount; ++kind)
    if (unlisted[kind] > 0) lines.push_back(MoreStretchesLine(unlisted[kind], StretchKind(kind)));
  if (!stopNote.empty()) lines.push_back(tail.back());
  std::string text = Joined(lines);
  // Only scales longer than any units the dialog takes could pass the limit: cut at a line.
  if (text.size() > most) {
    const size_t end = text.rfind('\n', most);
    text.resize(end == std::string::npos ? 0 : end);
  }
  return text;
}

}  // namespace lumet
