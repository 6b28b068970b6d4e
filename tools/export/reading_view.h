// A document as a page to read on any screen: its prose (proseOf) as HTML (headings as
// headings, paragraphs to reflow, list items as items) and the rows it keeps as they stand
// (tables, code, box diagrams) as preformatted blocks, each block linked to its line of the
// screen view (#L12).
//   A paragraph of one short line that ends without a stop, with a blank line or nothing on
// either side, is a heading. The heading that is the page's own title (its h1) is not said
// again, and the screen's header rows above it (the name) are no headings.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace jub::exporter {

struct ReadingBlock {
  enum class Kind { Heading, Paragraph, Item, Preformatted };
  Kind kind = Kind::Paragraph;
  std::string text;  // UTF-8; a preformatted block's rows one a line
  int line = 0;      // its first line in the document, from 1
};

// title: the page's own (its h1), "" for none.
std::vector<ReadingBlock> readingBlocksOf(std::span<const std::uint8_t> cells, const std::string& title = "");

// The blocks as HTML (escaped), each with its link to the screen view.
std::string readingViewHtml(const std::vector<ReadingBlock>& blocks);

}  // namespace jub::exporter
