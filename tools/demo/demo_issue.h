// The demo issue: a complete issue file with exactly the layout of a real one (MZ header, load
// image, 83 blocks at the catalogue's offsets, 3,652,985 bytes), its content written and drawn
// by the reader's developers.
#pragma once

#include <cstdint>
#include <vector>

namespace jub::demo {

std::vector<std::uint8_t> makeDemoIssue();

}  // namespace jub::demo
