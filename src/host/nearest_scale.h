// A frame enlarged (or shrunk) into a box of 0xFFRRGGBB pixels by nearest pixels, on the CPU:
// the window's path when SDL has only its software renderer. Each source row is looked up
// once; the box rows that repeat it are copies.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/frame.h"

namespace jub {

// Box pixel (x, y) takes frame pixel (x * frame.width / width, y * frame.height / height).
// pitch: pixels from one box row to the next.
void scaleNearest(const Frame& frame, std::uint32_t* box, std::size_t pitch, int width, int height);

}  // namespace jub
