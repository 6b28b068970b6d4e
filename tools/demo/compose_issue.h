// An issue file with exactly the layout of a real one (MZ header, load image, 83 blocks at the
// catalogue's offsets, 3,652,985 bytes), composed from its words: what the DOS program says,
// each document's page, each menu's title and labels. The executable, the menus' frame and the
// pictures are drawn alike for every issue the project makes (the demo, the varied issue).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "container/catalogue_blocks.h"
#include "tools/demo/text_page.h"

namespace jub::demo {

// Text in code page 437 bytes throughout.
struct MenuWords {
  std::string title;
  std::vector<std::string> labels;  // one a bar, top to bottom; empty: the row stays empty
  std::string hint = "Up/Down choose  \xFA  Enter opens  \xFA  Esc goes back";
};

struct IssueWords {
  std::string executableMessage;  // ends in $, as DOS prints it
  std::function<TextPage(const NamedBlock& block, int rows)> document;  // every document but the closing one
  std::function<TextPage(int rows)> closing;
  std::function<MenuWords(MenuId menu)> menu;
};

std::vector<std::uint8_t> composeIssue(const IssueWords& words);

// The banner across row 1 of a document: bands of shaded blocks, the label in the middle.
void banner(TextPage& page, std::string_view label);

}  // namespace jub::demo
