// A document as a reading text, for search and quoting: the paragraphs of its screen text,
// with the frame and the hard line breaks of wrapped lines taken out.
//   A row framed by vertical bars (║ or │ as its first and last marks) keeps what lies inside
//   them; runs of box, shade and block characters at either end of a line are decoration and
//   go, and a line of nothing else counts as blank. A line continues the paragraph above when
//   it starts at the same column and its first word would not have fitted on the line above
//   within the document's widest line (that is why it was wrapped); otherwise it starts a
//   paragraph of its own, as a heading does. A list item (a bullet, a blank, words) is a
//   paragraph of its own that keeps its bullet, and the lines under its words, past the bullet,
//   go on with it. A word broken with a hyphen at a row's end, lower case on both sides, is one
//   word again; any other hyphen there stays, with no blank after it. Blank lines between
//   paragraphs are kept, one for each run of them.
//   Rows kept as they stand, less the indent they share: a table's (two wide gaps between its
//   words), a diagram's (box drawing between words, with the edges above and below), and code
//   (two rows or more between blank ones, indented unlike each other, one of them ending as a
//   statement or a block does, with ; { or }, or a comment).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace jub {

struct ProseParagraph {
  std::string text;  // UTF-8; empty for a blank line
  // Where each of its screen lines begins in text, and that line's number (from 1).
  std::vector<std::pair<std::size_t, int>> lines;
  bool kept = false;  // a row kept as it stands (a table's, a diagram's, code)
  bool item = false;  // a list item: its text begins with its bullet
};

std::vector<ProseParagraph> proseOf(std::span<const std::uint8_t> cells);

// The paragraphs one a line, as prose/ holds them.
std::string proseText(const std::vector<ProseParagraph>& paragraphs);

}  // namespace jub
