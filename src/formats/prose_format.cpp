#include "formats/prose_format.h"

#include <algorithm>

#include "formats/cells.h"
#include "formats/cp437.h"

namespace jub {

namespace {

bool isVerticalBar(std::uint8_t c) { return c == 0xBA || c == 0xB3; }

struct Line {
  int number = 0;  // from 1
  int indent = 0;  // the column its text starts at
  std::vector<std::uint8_t> text;  // code page 437, neither end blank or decoration
};

Line lineOf(const CellRows& cells, int row) {
  std::vector<std::uint8_t> codes(kColumns);
  for (int c = 0; c < kColumns; ++c) codes[static_cast<std::size_t>(c)] = cells.at(row, c).code;
  int first = 0, last = kColumns - 1;
  while (first < kColumns && isBlank(codes[static_cast<std::size_t>(first)])) ++first;
  while (last >= first && isBlank(codes[static_cast<std::size_t>(last)])) --last;
  if (first < last && isVerticalBar(codes[static_cast<std::size_t>(first)]) && isVerticalBar(codes[static_cast<std::size_t>(last)])) {
    ++first;
    --last;
  }
  const auto strip = [&](std::uint8_t c) { return isBlank(c) || isFrame(c); };
  while (first <= last && strip(codes[static_cast<std::size_t>(first)])) ++first;
  while (last >= first && strip(codes[static_cast<std::size_t>(last)])) --last;
  Line line;
  line.number = row + 1;
  line.indent = first;
  if (first <= last) line.text.assign(codes.begin() + first, codes.begin() + last + 1);
  return line;
}

std::string utf8(const std::vector<std::uint8_t>& codes) {
  std::string out;
  for (std::uint8_t c : codes) appendUtf8(out, unicodeForCp437(c == 0 ? 0x20 : c));
  return out;
}

int firstWordLength(const Line& line) {
  const auto end = std::find_if(line.text.begin(), line.text.end(), isBlank);
  return static_cast<int>(end - line.text.begin());
}

}  // namespace

std::vector<ProseParagraph> proseOf(std::span<const std::uint8_t> bytes) {
  const CellRows cells(bytes);
  const int rows = cells.rows();
  std::vector<Line> lines;
  int widest = 0;  // the column after the end of the document's longest line
  for (int r = 0; r < rows; ++r) {
    lines.push_back(lineOf(cells, r));
    if (!lines.back().text.empty()) widest = std::max(widest, lines.back().indent + static_cast<int>(lines.back().text.size()));
  }
  std::vector<ProseParagraph> out;
  const Line* previous = nullptr;  // the last line of the paragraph being built
  for (const Line& line : lines) {
    if (line.text.empty()) {
      if (!out.empty() && !out.back().text.empty()) out.push_back({});
      previous = nullptr;
      continue;
    }
    const bool continues = previous != nullptr && line.indent == previous->indent &&
                           previous->indent + static_cast<int>(previous->text.size()) + 1 + firstWordLength(line) > widest;
    if (continues) {
      out.back().text += ' ';
      out.back().lines.emplace_back(out.back().text.size(), line.number);
      out.back().text += utf8(line.text);
    } else {
      out.push_back({utf8(line.text), {{0, line.number}}});
    }
    previous = &line;
  }
  while (!out.empty() && out.back().text.empty()) out.pop_back();
  return out;
}

std::string proseText(const std::vector<ProseParagraph>& paragraphs) {
  std::string out;
  for (const ProseParagraph& p : paragraphs) out += p.text + "\n";
  return out;
}

}  // namespace jub
