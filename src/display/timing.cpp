/*
 * Busy-waits on the VGA's status port and the BIOS tick count, and writes the palette and
 * split-screen registers through the same Pc object.
 */
#include "display/timing.h"

#include "platform/bios_timer.h"
#include "platform/ports.h"
#include "platform/vga_raster.h"

namespace jub {

void waitRetraceStart(Pc& pc) {
  // A retrace already under way is waited out first, so a late call does not return in the middle
  // of one.
  while (pc.in(kInputStatus) & kStatusVerticalRetrace) {
  }
  while (!(pc.in(kInputStatus) & kStatusVerticalRetrace)) {
  }
}

void paceDisplay(Pc& pc, const DataArea& data) {
  // A count whose low 16 bits are zero gives no polls and returns at once.
  const std::uint16_t polls = static_cast<std::uint16_t>(data.pacingCount & 0xFFFF);
  for (std::uint16_t i = 0; i < polls; ++i) {
    while (pc.in(kInputStatus) & kStatusVerticalRetrace) {
    }
    while (pc.in(kInputStatus) & kStatusDisplayDisabled) {
    }
  }
}

void delayTicks(Pc& pc) {
  const std::uint32_t start = pc.readTickCount();
  for (;;) {
    auto elapsed = static_cast<std::int32_t>(pc.readTickCount() - start);
    // Started 10 ticks before midnight and read at count 6, the difference is 16 less a whole day;
    // adding the day gives 16, and the wait ends.
    if (elapsed < 0) elapsed += static_cast<std::int32_t>(BiosTimer::kTicksPerDay);  // the count passed midnight
    if (elapsed >= kDelayTicks) return;
  }
}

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

}  // namespace jub
