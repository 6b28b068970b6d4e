// What `jubtool export` writes, block by block: one stem a block, from its place in the menu
// tree and its role, the same in every format. Start items: picture-title, picture-issue,
// 00-introduction, menu-main, 99-closing; below MainMenu each entry k of a menu is NN-slug
// (a document), picture-NN-slug (a picture) or the folder NN-slug of a sub-menu, whose own
// screen is NN-slug/menu-slug. The slug comes from the label on the entry's bar, as the menu
// screen shows it (entry-NN where the bar's row holds none).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "container/blocks.h"
#include "container/catalogue.h"

namespace jub::exporter {

struct ExportItem {
  enum class Kind { Document, MenuScreen, Picture };
  Kind kind = Kind::Document;
  std::string stem;
  std::string role;                   // the catalogue's name for it
  std::vector<std::string> menuPath;  // the menus from MainMenu down to the one it is an entry of
  int entry = 0;                      // its entry number there; 0 for start items and screens
  std::string label;                  // the label on its bar, where it has one
  std::string title;                  // a document's heading, a menu screen's title
  std::uint32_t offset = 0;           // the block (a picture: its pixels)
  std::uint32_t length = 0;
  std::uint32_t paletteOffset = 0;    // pictures only
  std::string parent;                 // the stem of the menu screen it is reached from ("" for start items)
  // Menu screens: each entry's label and the stem it opens.
  struct Link {
    std::string label;
    std::string target;
  };
  std::vector<Link> links;
  std::vector<std::string> files;     // filled as they are written
};

// Every block of the issue once, in reading order. issue: the whole file.
std::vector<ExportItem> exportItems(std::span<const std::uint8_t> issue);

// The text of one row of cells, trimmed, as Unicode (UTF-8).
std::string rowText(std::span<const std::uint8_t> cells, int row, int fromColumn = 0, int columns = 80);

}  // namespace jub::exporter
