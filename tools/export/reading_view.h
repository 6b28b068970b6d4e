// A document as a page to read on any screen: its prose as HTML (headings as headings,
// paragraphs to reflow, list items as items) and what must keep its columns (tables, code, box
// diagrams) as preformatted blocks exactly as the rows hold them, each block linked to its
// line of the screen view (#L12).
//   A row keeps its columns when, inside its frame (the vertical bars at its ends), it holds
// box-drawing characters between its words, or two gaps of three blanks or more (a table's
// columns); such rows in a row make one block, the paragraphs they held left out. A paragraph
// of one short line that ends without a stop is a heading.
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

std::vector<ReadingBlock> readingBlocksOf(std::span<const std::uint8_t> cells);

// The blocks as HTML (escaped), each with its link to the screen view.
std::string readingViewHtml(const std::vector<ReadingBlock>& blocks);

}  // namespace jub::exporter
