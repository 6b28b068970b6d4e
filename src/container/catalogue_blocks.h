// Every block the catalogue names, once each, in file order, with a typed id: a start item,
// or a menu's screen or entry, and which part of it (for tools and checks: the program itself
// only looks items up).
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "container/catalogue.h"

namespace jub {

struct BlockId {
  enum class Part { Screen, Document, Pixels, PaletteBlock };
  std::optional<StartItem> item;      // a start item, or else
  MenuId menu = MenuId::MainMenu;     // a menu's
  int entry = 0;                      //   entry (from 1), or its screen (0)
  Part part = Part::Document;

  static constexpr BlockId start(StartItem i, Part p = Part::Document) { return {i, MenuId::MainMenu, 0, p}; }
  static constexpr BlockId entryOf(MenuId m, int k, Part p = Part::Document) { return {std::nullopt, m, k, p}; }
  static constexpr BlockId screenOf(MenuId m) { return {std::nullopt, m, 0, Part::Screen}; }
  // The other block of the same picture: its palette for its pixels and back.
  constexpr BlockId otherHalf() const {
    BlockId o = *this;
    o.part = part == Part::Pixels ? Part::PaletteBlock : Part::Pixels;
    return o;
  }
  bool operator==(const BlockId&) const = default;
};

// A name for people: "TitlePicture pixels", "CoverPart1Menu entry 3", "MainMenu screen".
std::string blockName(const BlockId& id);

struct NamedBlock {
  enum class Kind { Document, MenuScreen, Pixels, PaletteBlock };
  std::uint32_t offset;
  std::uint32_t length;
  Kind kind;
  BlockId id;        // the first place of the catalogue that names it
  std::string name;  // blockName(id), for messages
  int references;    // how many places of the catalogue name it
};

std::vector<NamedBlock> catalogueBlocks();

}  // namespace jub
