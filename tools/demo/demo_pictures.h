// The nine pictures of the demo issue, drawn by program: 640 x 480 palette indices and a
// 256-colour palette of 6-bit components each.
#pragma once

#include "container/catalogue_blocks.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "container/blocks.h"

namespace jub::demo {

struct Picture {
  std::vector<std::uint8_t> pixels;  // 307,200
  Palette palette{};
};

// The picture whose pixel block is pixels (a catalogue id, e.g. the title picture's pixels).
Picture drawPicture(const BlockId& pixels);

}  // namespace jub::demo
