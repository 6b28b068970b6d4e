// The menu screen: a stored 80 x 25 screen read straight into text memory, faded in, and a
// highlight bar moved over its entries. Input, from the data area: menuLayout and
// menuSelection (the entry highlighted first, from 1). Result in menuSelection: the entry
// chosen with Enter, from 1, or 0 when the menu was left with Esc.
//   The bar shows only once the fade-in is complete (129 pacing waits, no key looked at).
//   A key is noticed through the BIOS buffer, taken out, and judged by port 60h at that
//   moment: Down/Right and Up/Left move (no wrap), Enter chooses, Esc leaves, anything else
//   leaves no bar highlighted.
// On return: text mode with the screen in text memory and no bar highlighted, faded to
// black; firstRow and barColumn one lower than given (the working form counts from 0).
// A layout whose bars leave the screen, or a selection outside its entries, is a programming
// error.
#pragma once

#include "program/data_area.h"
#include "platform/pc.h"

namespace jub {

// The bar's cells keep their foreground; their background comes from the high nibble of
// these: 1 (blue) for the highlighted entry, 0 (black) to remove it.
inline constexpr std::uint8_t kHighlightedBarBackground = 0x1A;
inline constexpr std::uint8_t kPlainBarBackground = 0x0A;
// A bar cell's attribute painted with one of those: its foreground, code's background.
constexpr std::uint8_t barAttribute(std::uint8_t attribute, std::uint8_t code) {
  return static_cast<std::uint8_t>((attribute & 0x0F) | (code & 0xF0));
}

void runMenu(Pc& pc, DataArea& data);

}  // namespace jub
