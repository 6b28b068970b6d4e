#include "tools/export/reading_view.h"

#include <algorithm>

#include "formats/prose_format.h"
#include "tools/export/html_text.h"

namespace jub::exporter {

namespace {

// Words as they compare: runs of blanks as one.
std::string wordsOf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != ' ') out += c;
    else if (!out.empty() && out.back() != ' ') out += ' ';
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The heading that is the page's title goes (the h1 says it), and the headings above it are
// the screen's header rows: paragraphs.
void leaveTheTitleToThePage(std::vector<ReadingBlock>& blocks, const std::string& title) {
  if (title.empty()) return;
  const auto it = std::find_if(blocks.begin(), blocks.end(), [&](const ReadingBlock& b) {
    return b.kind == ReadingBlock::Kind::Heading && wordsOf(b.text) == wordsOf(title);
  });
  if (it == blocks.end()) return;
  for (auto before = blocks.begin(); before != it; ++before) {
    if (before->kind == ReadingBlock::Kind::Heading) before->kind = ReadingBlock::Kind::Paragraph;
  }
  blocks.erase(it);
}

}  // namespace

std::vector<ReadingBlock> readingBlocksOf(std::span<const std::uint8_t> cells, const std::string& title) {
  std::vector<ReadingBlock> blocks;
  const std::vector<ProseParagraph> prose = proseOf(cells);
  const auto blankAt = [&](std::size_t i) { return i >= prose.size() || prose[i].text.empty(); };
  for (std::size_t i = 0; i < prose.size(); ++i) {
    const ProseParagraph& p = prose[i];
    if (p.text.empty() || p.lines.empty()) continue;
    const int line = p.lines.front().second;
    if (p.kept) {  // rows kept as they stand, one block for rows that follow each other
      const bool joins = !blocks.empty() && blocks.back().kind == ReadingBlock::Kind::Preformatted && i > 0 && prose[i - 1].kept;
      if (joins) blocks.back().text += p.text + "\n";
      else blocks.push_back({ReadingBlock::Kind::Preformatted, p.text + "\n", line});
      continue;
    }
    ReadingBlock b{ReadingBlock::Kind::Paragraph, p.text, line};
    const char end = p.text.back();
    // A heading stands alone: one short line without a stop, a blank line (or nothing) around it.
    const bool alone = (i == 0 || blankAt(i - 1)) && blankAt(i + 1);
    if (p.item) b.kind = ReadingBlock::Kind::Item;
    else if (alone && p.lines.size() == 1 && p.text.size() <= 60 && std::string(".,;:!?\"')").find(end) == std::string::npos) b.kind = ReadingBlock::Kind::Heading;
    blocks.push_back(b);
  }
  leaveTheTitleToThePage(blocks, title);
  return blocks;
}

std::string readingViewHtml(const std::vector<ReadingBlock>& blocks) {
  std::string out;
  bool inList = false;
  for (const ReadingBlock& b : blocks) {
    const bool item = b.kind == ReadingBlock::Kind::Item;
    // The list tags are written only where items begin or end, so neighbouring items share one
    // list.
    if (item != inList) out += item ? "<ul>\n" : "</ul>\n", inList = item;
    const std::string to = " <a class=\"line\" href=\"#L" + std::to_string(b.line) + "\" aria-label=\"line " + std::to_string(b.line) +
                           " on the screen\">¶</a>";
    const std::string id = " id=\"R" + std::to_string(b.line) + "\"";
    switch (b.kind) {
      case ReadingBlock::Kind::Heading: out += "<h2" + id + ">" + escapeHtml(b.text) + to + "</h2>\n"; break;
      case ReadingBlock::Kind::Paragraph: out += "<p" + id + ">" + escapeHtml(b.text) + to + "</p>\n"; break;
      case ReadingBlock::Kind::Item: {
        // For "-  one" the first blank is at 1 and the words start at 3. Where nothing is found,
        // min() below turns npos into the length, as substr throws beyond it.
        const std::size_t words = b.text.find_first_not_of(' ', b.text.find(' '));  // past the bullet and its blanks
        out += "<li" + id + ">" + escapeHtml(b.text.substr(std::min(words, b.text.size()))) + to + "</li>\n";
        break;
      }
      case ReadingBlock::Kind::Preformatted:
        out += "<div class=\"kept\"" + id + "><pre>" + escapeHtml(b.text) + "</pre>" + to + "</div>\n";
        break;
    }
  }
  // A list that ends the document has no later block to close it.
  if (inList) out += "</ul>\n";
  return out;
}

}  // namespace jub::exporter
