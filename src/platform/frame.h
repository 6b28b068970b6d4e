// One finished frame as the monitor shows it: 720 x 400 in text mode, 640 x 480 in mode 101h,
// each pixel 0xFFRRGGBB (the DAC's 6-bit components scaled to 8 bits).
#pragma once

#include <cstdint>
#include <vector>

namespace jub {

// How a pixel's colour lies in its 32-bit word: 0xFFRRGGBB (the window's textures, PNG files,
// the tests), or as the bytes R, G, B, A in memory (0xFFBBGGRR on the little-endian machines
// jub runs on), which a web page's canvas takes as they are.
enum class PixelOrder : std::uint8_t { Argb, RgbaBytes };

struct Frame {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  PixelOrder order = PixelOrder::Argb;
  // Which drawing this is, unique in the process; a frame drawn again to the same pixels keeps
  // it, so a host holding a frame with this serial knows it has these pixels. 0: none.
  std::uint64_t serial = 0;
  // How this drawing differs from the one it was drawn over in the same buffer (the serial
  // drawnOver; 0: none of this size): only in the rows [changedFirst, changedEnd).
  std::uint64_t drawnOver = 0;
  int changedFirst = 0, changedEnd = 0;

  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  // The picture alone: the serial is not compared.
  bool operator==(const Frame& o) const { return width == o.width && height == o.height && pixels == o.pixels; }
};

// 6-bit DAC component to 8 bits: 0 stays 0, 63 becomes 255.
constexpr std::uint32_t scaleComponent(std::uint8_t v) { return (v << 2) | (v >> 4); }

constexpr std::uint32_t rgbFromDac(std::uint8_t r, std::uint8_t g, std::uint8_t b, PixelOrder order = PixelOrder::Argb) {
  if (order == PixelOrder::RgbaBytes) return 0xFF000000u | scaleComponent(b) << 16 | scaleComponent(g) << 8 | scaleComponent(r);
  return 0xFF000000u | scaleComponent(r) << 16 | scaleComponent(g) << 8 | scaleComponent(b);
}

}  // namespace jub
