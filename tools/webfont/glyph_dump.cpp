// Build-time helper: prints the emulated VGA's character set as the web font is made from it,
// one line a code 00h to FFh: the code's Unicode character (code page 437, in hex) and its 16
// scan lines of nine dots (bit 8 the leftmost), in hex.
#include <cstdio>

#include "formats/cp437.h"
#include "platform/font8x16.h"

int main() {
  for (int ch = 0; ch < 256; ++ch) {
    std::printf("%04X", static_cast<unsigned>(jub::unicodeForCp437(static_cast<std::uint8_t>(ch))));
    for (int scan = 0; scan < 16; ++scan) std::printf(" %03X", jub::nineDotRow(static_cast<std::uint8_t>(ch), scan));
    std::printf("\n");
  }
  return std::ferror(stdout) ? 1 : 0;
}
