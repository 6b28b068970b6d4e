#include "formats/prose_format.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <span>

#include "formats/cells.h"
#include "formats/cp437.h"

namespace jub {

namespace {

bool isVerticalBar(std::uint8_t c) { return c == 0xBA || c == 0xB3; }

struct Line {
  int number = 0;  // from 1
  int indent = 0;  // the column its text starts at
  int hang = 0;    // the column a line continuing it starts at: its text's, after a bullet
  bool item = false;  // it starts with a bullet (■ • · ∙ - * ►), kept: a list item
  std::vector<std::uint8_t> text;  // code page 437, neither end blank or decoration
};

// A list item's mark, followed by a blank.
bool isBullet(std::uint8_t c) { return c == 0xFE || c == 0x07 || c == 0xF9 || c == 0xFA || c == '-' || c == '*' || c == 0x10; }

// Lower-case letters of code page 437, for a word broken at a row's end.
bool isLower(std::uint8_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 0x81 && c <= 0x8D) || c == 0x91 || (c >= 0x93 && c <= 0x98) ||
         (c >= 0xA0 && c <= 0xA4) || c == 0xE1;
}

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
  const auto at = [&](int c) { return c >= 0 && c < kColumns ? codes[static_cast<std::size_t>(c)] : std::uint8_t{0x20}; };
  // A bullet before a blank and then words is the mark of a list item, not decoration.
  int item = first;
  while (item <= last && isBlank(at(item))) ++item;
  Line line;
  if (item < last && isBullet(at(item)) && isBlank(at(item + 1))) {
    int text = item + 1;
    while (text <= last && isBlank(at(text))) ++text;
    if (text <= last && !isFrame(at(text))) {
      line.item = true;
      line.hang = text;
      first = item;
    }
  }
  if (!line.item) {
    while (first <= last && strip(at(first))) ++first;
  }
  // A square that ends the words or signs before it (right after them, or a blank after them)
  // is one of them, not decoration: a chart of signs ends with one.
  while (last >= first && isBlank(at(last))) --last;
  const bool squareEnds = at(last) == 0xFE && !isFrame(at(last - 1)) && (!isBlank(at(last - 1)) || !strip(at(last - 2)));
  while (!squareEnds && last >= first && strip(at(last))) --last;
  line.number = row + 1;
  line.indent = first;
  if (!line.item) line.hang = first;
  if (first <= last) line.text.assign(codes.begin() + first, codes.begin() + last + 1);
  return line;
}

std::string utf8(const std::vector<std::uint8_t>& codes) {
  std::string out;
  for (std::uint8_t c : codes) appendUtf8(out, unicodeForCp437(c == 0 ? 0x20 : c));
  return out;
}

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

// Box drawing, single and double lines (│ ─ ┌ … ║ ═ ╔ … and their mixtures).
bool isBoxDrawing(std::uint8_t c) { return c >= 0xB3 && c <= 0xDA; }

// A row, inside its frame, of nothing but box drawing, arrows and blanks: the top or bottom of
// a diagram whose middle keeps its columns, or of a box.
bool diagramEdge(const std::vector<std::uint8_t>& codes) {
  bool any = false;
  for (std::uint8_t c : codes) {
    const bool drawing = isBoxDrawing(c) || c == 'v' || c == '^' || c == 0x18 || c == 0x19 || c == 0x1E || c == 0x1F;
    if (!isBlank(c) && !drawing) return false;
    any = any || !isBlank(c);
  }
  return any;
}

// A row's marks, inside its frame: from its first to its last that is not blank (none for a
// blank row).
std::span<const std::uint8_t> marksOf(const std::vector<std::uint8_t>& codes) {
  const auto first = std::find_if_not(codes.begin(), codes.end(), isBlank);
  const auto last = std::find_if_not(codes.rbegin(), codes.rend(), isBlank).base();
  return first < last ? std::span<const std::uint8_t>(&*first, static_cast<std::size_t>(last - first)) : std::span<const std::uint8_t>();
}

// A row inside a box's bars: its first and last marks vertical bars, something between them.
bool insideBars(std::span<const std::uint8_t> marks) {
  return marks.size() >= 3 && isVerticalBar(marks.front()) && isVerticalBar(marks.back());
}

// For each row, the text it is kept as (see the header): its run's rows without the indent
// they share; "" for a row that is not kept.
std::vector<std::string> keptRows(const CellRows& cells) {
  const int rows = cells.rows();
  std::vector<std::vector<std::uint8_t>> inside;
  for (int r = 0; r < rows; ++r) inside.push_back(insideFrame(cells, r));
  const auto keeps = [&](int r) { return keepsColumns(inside[static_cast<std::size_t>(r)]); };
  const auto edge = [&](int r) { return diagramEdge(inside[static_cast<std::size_t>(r)]); };
  const auto marks = [&](int r) { return marksOf(inside[static_cast<std::size_t>(r)]); };
  std::vector<std::string> kept(static_cast<std::size_t>(rows));
  // Keeps rows start to end as they stand, less the indent they share.
  const auto keepRun = [&](int start, int end) {
    std::size_t indent = kColumns;
    for (int k = start; k < end; ++k) {
      if (const auto m = marks(k); !m.empty()) indent = std::min(indent, static_cast<std::size_t>(m.data() - inside[static_cast<std::size_t>(k)].data()));
    }
    for (int k = start; k < end; ++k) {
      const auto& codes = inside[static_cast<std::size_t>(k)];
      std::string row = utf8(std::vector<std::uint8_t>(codes.begin() + static_cast<std::ptrdiff_t>(std::min(indent, codes.size())), codes.end()));
      while (!row.empty() && row.back() == ' ') row.pop_back();
      kept[static_cast<std::size_t>(k)] = row;  // never empty: a kept row holds a mark past its indent
    }
  };
  // A box: its top edge (a corner ╔ ┌ ╒ ╓ first), rows inside its bars, its bottom edge (╚ └ ╘ ╙).
  const auto free = [&](int r) { return kept[static_cast<std::size_t>(r)].empty(); };
  const auto opensBox = [&](int r) {
    if (!edge(r)) return false;
    const std::uint8_t corner = marks(r).front();  // (an edge holds a mark)
    return corner == 0xC9 || corner == 0xDA || corner == 0xD5 || corner == 0xD6;
  };
  for (int r = 0; r < rows; ++r) {
    if (!free(r) || !opensBox(r)) continue;
    int bottom = r + 1;
    while (bottom < rows && free(bottom) && insideBars(marks(bottom))) ++bottom;
    if (bottom == r + 1 || bottom >= rows || !free(bottom) || !edge(bottom)) continue;
    const std::uint8_t end = marks(bottom).front();
    if (end != 0xC8 && end != 0xC0 && end != 0xD4 && end != 0xD3) continue;
    while (bottom + 1 < rows && free(bottom + 1) && edge(bottom + 1) && !opensBox(bottom + 1)) ++bottom;  // an arrow out of it
    keepRun(r, bottom + 1);
    r = bottom;
  }
  for (int r = 0, taken = 0; r < rows;) {  // taken: the rows before it that a run holds
    if (!free(r) || !keeps(r)) {
      ++r;
      continue;
    }
    int start = r, end = r;
    while (start > taken && free(start - 1) && edge(start - 1)) --start;
    while (end < rows && free(end) && (keeps(end) || edge(end))) ++end;
    keepRun(start, end);
    r = taken = end;
  }
  // Code: a run of two rows or more between blank ones, none kept yet, whose indents differ and
  // one of which ends as a statement or a block does (; { }) or is a comment (/* //).
  const auto blank = [&](int r) { return marks(r).empty(); };
  const auto looksLikeCode = [&](int start, int end) {  // (rows none of which is blank)
    std::set<std::ptrdiff_t> indents;  // the column of each row's first mark
    bool code = false;
    for (int k = start; k < end; ++k) {
      const auto m = marks(k);
      indents.insert(m.data() - inside[static_cast<std::size_t>(k)].data());
      const std::string text(m.begin(), m.end());
      code = code || text.back() == ';' || text.back() == '{' || text.back() == '}' || text.rfind("/*", 0) == 0 || text.rfind("//", 0) == 0;
    }
    return end - start >= 2 && indents.size() > 1 && code;
  };
  for (int r = 0; r < rows;) {
    if (blank(r) || !free(r)) {
      ++r;
      continue;
    }
    int end = r;
    while (end < rows && !blank(end) && free(end)) ++end;
    if (looksLikeCode(r, end)) keepRun(r, end);
    r = end;
  }
  return kept;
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
  const std::vector<std::string> kept = keptRows(cells);
  std::vector<ProseParagraph> out;
  const Line* previous = nullptr;  // the last line of the paragraph being built
  for (const Line& line : lines) {
    if (const std::string& row = kept[static_cast<std::size_t>(line.number - 1)]; !row.empty()) {
      out.push_back({row, {{0, line.number}}, true});
      previous = nullptr;
      continue;
    }
    if (line.text.empty()) {
      if (!out.empty() && !out.back().text.empty()) out.push_back({});
      previous = nullptr;
      continue;
    }
    // A line goes on with the paragraph above when it starts where that one's text does (under
    // a list item's words, past its bullet) and its first word would not have fitted there.
    const bool continues = previous != nullptr && !line.item && line.indent == previous->hang &&
                           previous->indent + static_cast<int>(previous->text.size()) + 1 + firstWordLength(line) > widest;
    if (continues) {
      // A word broken at the row's end ("Bildschirm-" / "speicher") is one word again; a
      // hyphen that joins words ("VGA-" / "Karte") stays, with no blank after it.
      const auto& before = previous->text;
      const std::uint8_t ending = before.size() >= 2 ? before[before.size() - 2] : 0;
      const bool hyphen = before.size() >= 2 && before.back() == '-' && (isLower(ending) || std::isalnum(ending) != 0);
      const bool broken = hyphen && isLower(ending) && isLower(line.text.front());
      if (broken) out.back().text.pop_back();
      else if (!hyphen) out.back().text += ' ';
      out.back().lines.emplace_back(out.back().text.size(), line.number);
      out.back().text += utf8(line.text);
    } else {
      out.push_back({utf8(line.text), {{0, line.number}}, false, line.item});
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
