// The display registers the screens program, apart from the fades:
//   blankPalette    DAC index 0, 768 zero components, index 0 again.
//   setLineCompare  clears 09h bit 6 and 07h bit 4 where line has bits 9 and 8 clear (never
//                   sets them), then 18h := low byte of line in one 16-bit write to 3D4h.
//   writeCrtc       one CRTC register in one 16-bit write to 3D4h (index low, value high).
#pragma once

#include <cstdint>

#include "platform/pc.h"

namespace jub {

void blankPalette(Pc& pc);
void setLineCompare(Pc& pc, std::uint16_t line);
void writeCrtc(Pc& pc, std::uint8_t index, std::uint8_t value);

}  // namespace jub
