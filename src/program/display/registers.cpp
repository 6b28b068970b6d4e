/*
 * Programs the DAC and CRTC through their index and data ports.
 */
#include "program/display/registers.h"

#include "platform/ports.h"

namespace jub {

void blankPalette(Pc& pc) {
  pc.out(kDacWriteIndex, 0);
  for (int i = 0; i < 768; ++i) pc.out(kDacData, 0);
  pc.out(kDacWriteIndex, 0);
}

void setLineCompare(Pc& pc, std::uint16_t line) {
  pc.out(kCrtcIndex, kCrtcMaxScanLine);
  std::uint8_t maxScanLine = pc.in(kCrtcData);
  if ((line & 0x200) == 0) maxScanLine &= static_cast<std::uint8_t>(~0x40);
  pc.out(kCrtcData, maxScanLine);
  pc.out(kCrtcIndex, kCrtcOverflow);
  std::uint8_t overflow = pc.in(kCrtcData);
  if ((line & 0x100) == 0) overflow &= static_cast<std::uint8_t>(~0x10);
  pc.out(kCrtcData, overflow);
  pc.outw(kCrtcIndex, static_cast<std::uint16_t>((line & 0xFF) << 8 | kCrtcLineCompare));
}

void writeCrtc(Pc& pc, std::uint8_t index, std::uint8_t value) { pc.outw(kCrtcIndex, static_cast<std::uint16_t>(value << 8 | index)); }

}  // namespace jub
