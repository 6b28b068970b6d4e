// The adapter's 8 x 16 character generator: 256 glyphs in code page 437 order, 16 bytes a
// glyph, top scan line first, bit 7 the leftmost dot. Generated at build time from the
// console font that Debian ships.
#pragma once

#include <array>
#include <cstdint>

namespace jub {

extern const std::array<std::uint8_t, 4096> kFont8x16;

}  // namespace jub
