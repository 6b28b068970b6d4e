#include "platform/vesa.h"

#include <algorithm>

namespace jub {

bool isOfferedGranularity(unsigned kb) { return kb == 64 || kb == 16 || kb == 4 || kb == 1; }

void fillModeInfo101(unsigned granularityKb, std::span<std::uint8_t, 256> block) {
  std::fill(block.begin(), block.end(), std::uint8_t{0});
  auto word = [&](int at, unsigned v) {
    block[at] = static_cast<std::uint8_t>(v & 0xFF);
    block[at + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  word(0, 0x009B);          // supported, optional info, colour, graphics
  block[2] = 0x07;          // window A: exists, readable, writable
  block[3] = 0x00;          // no window B
  word(4, granularityKb);   // window granularity, KB
  word(6, 64);              // window size, KB
  word(8, 0xA000);          // window A segment
  word(16, 640);            // bytes per scan line
  word(18, 640);            // width
  word(20, 480);            // height
  block[22] = 8;            // character cell width
  block[23] = 16;           // character cell height
  block[24] = 1;            // memory planes
  block[25] = 8;            // bits per pixel
  block[26] = 1;            // banks
  block[27] = 4;            // memory model: packed pixel
  block[29] = static_cast<std::uint8_t>(kDisplayMemoryBytes / (640 * 480) - 1);  // image pages
  block[30] = 1;            // reserved, always 1
}

}  // namespace jub
