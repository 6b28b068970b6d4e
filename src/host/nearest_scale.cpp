/*
 * Works out the source column of every box column once, then fills the box from the top, reusing
 * the last drawn box row while the source row stays the same.
 */
#include "host/nearest_scale.h"

#include <algorithm>
#include <vector>

namespace jub {

void scaleNearest(const Frame& frame, std::uint32_t* box, std::size_t pitch, int width, int height) {
  if (width <= 0 || height <= 0 || frame.width <= 0 || frame.height <= 0) return;
  std::vector<int> column(static_cast<std::size_t>(width));
  // The product is widened so it cannot overflow int. Shrinking 720 columns to 320, x = 319 takes
  // 319 * 720 / 320 = 717.
  for (int x = 0; x < width; ++x) column[x] = static_cast<int>(static_cast<long long>(x) * frame.width / width);
  int drawnFrom = -1;
  const std::uint32_t* drawn = nullptr;
  for (int y = 0; y < height; ++y) {
    const int sourceRow = static_cast<int>(static_cast<long long>(y) * frame.height / height);
    std::uint32_t* out = box + static_cast<std::size_t>(y) * pitch;
    // Source rows never decrease as y grows, so remembering one drawn row is enough.
    if (sourceRow == drawnFrom) {
      std::copy_n(drawn, width, out);
      continue;
    }
    const std::uint32_t* in = frame.pixels.data() + static_cast<std::size_t>(sourceRow) * frame.width;
    for (int x = 0; x < width; ++x) out[x] = in[column[x]];
    drawnFrom = sourceRow;
    drawn = out;
  }
}

}  // namespace jub
