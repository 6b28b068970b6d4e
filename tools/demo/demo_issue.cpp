/*
 * Builds the issue by filling an IssueWords with callbacks and handing it to composeIssue, which
 * calls them as it walks the catalogue's blocks. A document block is looked up by its id and set
 * in a framed page, a menu is looked up the same way, and the closing page has a layout of its
 * own. The first paragraph of a page depends on how many documents were composed before it, so the
 * order of the blocks shapes the content. A document or menu without text ends the work with a
 * logic_error.
 */
#include "tools/demo/demo_issue.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "container/blocks.h"
#include "tools/demo/compose_issue.h"
#include "tools/demo/demo_text.h"
#include "tools/demo/text_page.h"

namespace jub::demo {

namespace {

constexpr std::uint8_t kRowZeroAttr = 0x0F;
constexpr std::uint8_t kFrameAttr = 0x05;
constexpr std::uint8_t kTextAttr = 0x07;
constexpr int kTextLeft = 5;
constexpr int kTextWidth = 70;

TextPage framedDocument(int rows, const DocumentText& d, int firstParagraph) {
  TextPage page(rows, kTextAttr);
  page.fill(0, 0, 80, 0x20, kRowZeroAttr);
  banner(page, " J U B  \xFA  the demo issue ");
  page.box(2, 0, rows - 1, 79, kFrameAttr);
  page.centred(4, 0, 80, d.heading, 0x0E);
  page.fill(5, (80 - static_cast<int>(d.heading.size())) / 2, static_cast<int>(d.heading.size()), 0xC4, 0x06);

  // The article's own paragraphs first, from where this document starts reading them; then,
  // while rows remain, the other topics of the issue, each under its own heading. Nothing
  // repeats: what finds no room is left out, and the rows below stay blank.
  struct Section {
    Topic topic;
    bool withHeading;
  };
  std::vector<Section> sections{{d.topic, false}};
  for (Topic t : kTopics) {
    if (t != d.topic) sections.push_back({t, true});
  }
  // The box's bottom edge is on rows - 1 and the row above it stays blank: with 50 rows, text ends
  // on row 47.
  const int lastTextRow = rows - 3;
  int row = 7;
  for (const Section& section : sections) {
    const auto pool = paragraphs(section.topic);
    if (section.withHeading) {
      if (row + 4 > lastTextRow) break;
      row += 1;
      page.text(row, kTextLeft, std::string(topicTitle(section.topic)), 0x0B);
      row += 2;
    }
    for (std::size_t n = 0; n < pool.size(); ++n) {
      // Document 13 with a pool of ten starts at paragraph 3 and wraps round to end with 2.
      const std::size_t first = section.withHeading ? 0 : static_cast<std::size_t>(firstParagraph) % pool.size();
      const auto lines = wrap(pool[(first + n) % pool.size()], kTextWidth);
      // A paragraph is set whole or not at all, and the first that does not fit ends the page.
      if (row + static_cast<int>(lines.size()) - 1 > lastTextRow) return page;
      for (const std::string& line : lines) page.text(row++, kTextLeft, line, kTextAttr);
      ++row;
    }
  }
  return page;
}

TextPage closingDocument(int rows) {
  TextPage page(rows, kTextAttr);
  page.fill(0, 0, 80, 0x20, kRowZeroAttr);
  page.centred(37, 0, 80, std::string(30, '\xC4'), 0x08);
  const auto lines = creditLines();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Length decides what counts as a heading: "Pictures", at 8 characters, does; "The emulated
    // PC", at 15, does not.
    const std::uint8_t attr = i == 0 ? 0x0E : (lines[i].size() < 12 ? 0x0B : 0x07);
    page.centred(38 + 2 * static_cast<int>(i), 0, 80, lines[i], attr);
  }
  page.centred(78, 0, 80, std::string(30, '\xC4'), 0x08);
  return page;
}

}  // namespace

std::vector<std::uint8_t> makeDemoIssue() {
  int documentNumber = 0;
  IssueWords words;
  words.executableMessage = "This is the demo issue of the jub reader: read it with jub.\r\n$";
  words.document = [&](const NamedBlock& b, int rows) {
    const auto texts = documentTexts();
    const auto text = std::find_if(texts.begin(), texts.end(), [&](const DocumentText& d) { return d.block == b.id; });
    if (text == texts.end()) throw std::logic_error("no text for " + b.name);
    return framedDocument(rows, *text, documentNumber++);
  };
  words.closing = closingDocument;
  words.menu = [](MenuId id) {
    for (const MenuText& t : menuTexts()) {
      // The hint keeps its default.
      if (t.menu == id) return MenuWords{std::string(t.title), {t.labels.begin(), t.labels.end()}};
    }
    throw std::logic_error("no labels for a menu");
  };
  return composeIssue(words);
}

}  // namespace jub::demo
