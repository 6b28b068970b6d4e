// The program's route through an issue, in the order it shows its screens: the start items
// (the title picture, the issue picture, the introduction), each with its block and the key a
// reader leaves it with, then the main menu, whose entries lead down the menu tree (a level
// entered afresh comes up at entry 1), and the closing document, played by itself once the
// main menu is left with Esc. The walk to a place, the tour and the web page's first fetches
// all follow this one route.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "container/blocks.h"
#include "container/catalogue.h"
#include "places/places.h"
#include "platform/scan_codes.h"

namespace jub {

struct RouteItem {
  std::string_view stem;
  std::uint32_t offset = 0;  // the block the program reads for it (a picture: its pixels)
  std::uint32_t length = 0;
  std::uint32_t paletteOffset = 0;  // a picture's palette
  KeyCode leave{};           // the key a reader leaves it with
};

inline constexpr KeyCode kAnyKey{0x39};  // Space: any key closes a picture

// The start items, in the program's order.
std::span<const RouteItem> startItems();

// The screens on the way to target and the keys pressed on each, in order: every start item
// before target's, then each menu of its route with Down to its entry and Enter, and for the
// closing document played by itself, Esc on the main menu.
struct RouteStep {
  std::uint32_t screen;       // the block of the screen that takes the keys
  std::vector<KeyCode> keys;  // tapped one after another once it is up
};
std::vector<RouteStep> routeTo(const Place& target);

// The screens from the main menu down to place, as a reader has opened them to get there (the
// page's history keeps one entry each): the menu screens of its route and place itself; a
// start item stands over the main menu, which comes after it; the main menu and the closing
// document, played after the main menu is left, stand alone.
std::vector<std::string> trailTo(std::span<const Place> places, const Place& place);

// The parts of the issue the program reads first, in its order: the MZ header (the issue
// check reads it), the title picture's pixels and palette (the first screen), the issue
// picture's, the introduction and the main menu's screen.
struct FirstReads {
  ByteRange header, titlePixels, titlePalette, issuePixels, issuePalette, introduction, mainMenu;
};
FirstReads firstReads();

}  // namespace jub
