#include "tools/export/reading_view.h"

#include <algorithm>
#include <map>

#include "formats/cells.h"
#include "formats/cp437.h"
#include "formats/prose_format.h"

namespace jub::exporter {

namespace {

std::string escapeHtml(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '"') out += "&quot;";
    else out += c;
  }
  return out;
}

bool isVerticalBar(std::uint8_t c) { return c == 0xBA || c == 0xB3; }

// The codes of a row inside its frame: from after a vertical bar at its start to before one at
// its end (blanks around them left out); the whole row where it has none.
std::vector<std::uint8_t> insideFrame(const CellRows& cells, int row) {
  int first = 0, last = kColumns - 1;
  while (first < kColumns && isBlank(cells.at(row, first).code)) ++first;
  while (last >= first && isBlank(cells.at(row, last).code)) --last;
  if (first < last && isVerticalBar(cells.at(row, first).code) && isVerticalBar(cells.at(row, last).code)) ++first, --last;
  std::vector<std::uint8_t> codes;
  for (int c = first; c <= last; ++c) codes.push_back(cells.at(row, c).code);
  return codes;
}

// Whether a row keeps its columns: box drawing between its words, or two wide gaps.
bool keepsColumns(const std::vector<std::uint8_t>& codes) {
  std::size_t first = 0, last = codes.size();
  while (first < last && isDecoration(codes[first])) ++first;
  while (last > first && isDecoration(codes[last - 1])) --last;
  if (first >= last) return false;
  int gaps = 0, run = 0;
  for (std::size_t i = first; i < last; ++i) {
    if (isFrame(codes[i]) && codes[i] != 0xFE) return true;
    run = isBlank(codes[i]) ? run + 1 : 0;
    if (run == 3) ++gaps;
  }
  return gaps >= 2;
}

// A row, inside its frame, of nothing but single-line box drawing and blanks (and arrows): the
// top or bottom of a diagram whose middle keeps its columns.
bool diagramEdge(const std::vector<std::uint8_t>& codes) {
  bool any = false;
  for (std::uint8_t c : codes) {
    const bool single = c == 0xB3 || c == 0xB4 || c == 0xBF || c == 0xC0 || c == 0xC1 || c == 0xC2 || c == 0xC3 || c == 0xC4 ||
                        c == 0xC5 || c == 0xD9 || c == 0xDA || c == 'v' || c == '^' || c == 0x18 || c == 0x19 || c == 0x1E || c == 0x1F;
    if (!isBlank(c) && !single) return false;
    any = any || !isBlank(c);
  }
  return any;
}

std::string utf8Of(const std::vector<std::uint8_t>& codes) {
  std::string out;
  for (std::uint8_t c : codes) appendUtf8(out, unicodeForCp437(c));
  return out;
}

bool isItem(const std::string& text) {
  static const char* kBullets[] = {"\u25A0 ", "\u2022 ", "\u00B7 ", "\u2219 ", "- ", "* ", "\u25BA "};
  return std::any_of(std::begin(kBullets), std::end(kBullets), [&](const char* b) { return text.starts_with(b); });
}

}  // namespace

std::vector<ReadingBlock> readingBlocksOf(std::span<const std::uint8_t> cells) {
  const CellRows rows(cells);
  // The runs of rows that keep their columns, by first line, and every line inside one.
  std::map<int, std::vector<std::vector<std::uint8_t>>> kept;
  std::vector<bool> inKept(static_cast<std::size_t>(rows.rows()) + 2, false);
  for (int r = 0; r < rows.rows();) {
    if (!keepsColumns(insideFrame(rows, r))) {
      ++r;
      continue;
    }
    // The run, with the diagram edges above and below it.
    int start = r;
    while (start > 0 && !inKept[static_cast<std::size_t>(start)] && diagramEdge(insideFrame(rows, start - 1))) --start;
    int end = r;
    while (end < rows.rows() && (keepsColumns(insideFrame(rows, end)) || diagramEdge(insideFrame(rows, end)))) ++end;
    for (int k = start; k < end; ++k) {
      kept[start + 1].push_back(insideFrame(rows, k));
      inKept[static_cast<std::size_t>(k) + 1] = true;
    }
    r = end;
  }
  std::vector<ReadingBlock> blocks;
  const std::vector<ProseParagraph> prose = proseOf(cells);
  const auto blankAt = [&](std::size_t i) { return i >= prose.size() || prose[i].text.empty(); };
  for (std::size_t i = 0; i < prose.size(); ++i) {
    const ProseParagraph& p = prose[i];
    if (p.text.empty() || p.lines.empty()) continue;
    const bool covered = std::any_of(p.lines.begin(), p.lines.end(), [&](const auto& l) { return inKept[static_cast<std::size_t>(l.second)]; });
    if (covered) continue;
    ReadingBlock b{ReadingBlock::Kind::Paragraph, p.text, p.lines.front().second};
    const char end = p.text.back();
    // A heading stands alone: one short line without a stop, a blank line (or nothing) around it.
    const bool alone = (i == 0 || blankAt(i - 1)) && blankAt(i + 1);
    if (isItem(p.text)) b.kind = ReadingBlock::Kind::Item;
    else if (alone && p.lines.size() == 1 && p.text.size() <= 60 && std::string(".,;:!?\"')").find(end) == std::string::npos) b.kind = ReadingBlock::Kind::Heading;
    blocks.push_back(b);
  }
  for (const auto& [line, runRows] : kept) {
    // The rows as they stand, their common indent taken off.
    std::size_t indent = kColumns;
    for (const auto& codes : runRows) {
      std::size_t lead = 0;
      while (lead < codes.size() && isBlank(codes[lead])) ++lead;
      if (lead < codes.size()) indent = std::min(indent, lead);
    }
    std::string text;
    for (const auto& codes : runRows) {
      std::string row = utf8Of(std::vector<std::uint8_t>(codes.begin() + static_cast<std::ptrdiff_t>(std::min(indent, codes.size())), codes.end()));
      while (!row.empty() && row.back() == ' ') row.pop_back();
      text += row + "\n";
    }
    blocks.push_back({ReadingBlock::Kind::Preformatted, text, line});
  }
  std::stable_sort(blocks.begin(), blocks.end(), [](const ReadingBlock& a, const ReadingBlock& b) { return a.line < b.line; });
  return blocks;
}

std::string readingViewHtml(const std::vector<ReadingBlock>& blocks) {
  std::string out;
  bool inList = false;
  for (const ReadingBlock& b : blocks) {
    const bool item = b.kind == ReadingBlock::Kind::Item;
    if (item != inList) out += item ? "<ul>\n" : "</ul>\n", inList = item;
    const std::string to = " <a class=\"line\" href=\"#L" + std::to_string(b.line) + "\" aria-label=\"line " + std::to_string(b.line) +
                           " on the screen\">¶</a>";
    const std::string id = " id=\"R" + std::to_string(b.line) + "\"";
    switch (b.kind) {
      case ReadingBlock::Kind::Heading: out += "<h2" + id + ">" + escapeHtml(b.text) + to + "</h2>\n"; break;
      case ReadingBlock::Kind::Paragraph: out += "<p" + id + ">" + escapeHtml(b.text) + to + "</p>\n"; break;
      case ReadingBlock::Kind::Item: {
        const std::size_t words = b.text.find_first_not_of(' ', b.text.find(' '));  // past the bullet and its blanks
        out += "<li" + id + ">" + escapeHtml(b.text.substr(std::min(words, b.text.size()))) + to + "</li>\n";
        break;
      }
      case ReadingBlock::Kind::Preformatted:
        out += "<div class=\"kept\"" + id + "><pre>" + escapeHtml(b.text) + "</pre>" + to + "</div>\n";
        break;
    }
  }
  if (inList) out += "</ul>\n";
  return out;
}

}  // namespace jub::exporter
