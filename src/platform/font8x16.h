// The adapter's 8 x 16 character generator: 256 glyphs in code page 437 order, 16 bytes a
// glyph, top scan line first, bit 7 the leftmost dot. Generated at build time from the
// console font that Debian ships.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace jub {

extern const std::array<std::uint8_t, 4096> kFont8x16;

// Scan line `scan` of glyph ch as the adapter draws it in a cell nine dots wide, bit 8 the
// leftmost: characters C0h to DFh (the line graphics) repeat their eighth dot into the ninth,
// all others leave it dark.
inline std::uint16_t nineDotRow(std::uint8_t ch, int scan) {
  const unsigned bits = kFont8x16[static_cast<std::size_t>(ch) * 16 + static_cast<std::size_t>(scan)];
  return static_cast<std::uint16_t>(bits << 1 | ((ch & 0xE0) == 0xC0 ? (bits & 1) : 0));
}

}  // namespace jub
