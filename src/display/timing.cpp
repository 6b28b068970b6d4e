#include "display/timing.h"

#include "platform/bios_timer.h"
#include "platform/vga_raster.h"

namespace jub {

namespace {
constexpr std::uint16_t kInputStatus = 0x3DA;
}

void waitRetraceStart(Pc& pc) {
  while (pc.in(kInputStatus) & kStatusVerticalRetrace) {
  }
  while (!(pc.in(kInputStatus) & kStatusVerticalRetrace)) {
  }
}

void paceDisplay(Pc& pc, const DataArea& data) {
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
    if (elapsed < 0) elapsed += static_cast<std::int32_t>(BiosTimer::kTicksPerDay);  // the count passed midnight
    if (elapsed >= kDelayTicks) return;
  }
}

void blankPalette(Pc& pc) {
  pc.out(0x3C8, 0);
  for (int i = 0; i < 768; ++i) pc.out(0x3C9, 0);
  pc.out(0x3C8, 0);
}

void setLineCompare(Pc& pc, std::uint16_t line) {
  pc.out(0x3D4, 0x09);
  std::uint8_t maxScanLine = pc.in(0x3D5);
  if ((line & 0x200) == 0) maxScanLine &= static_cast<std::uint8_t>(~0x40);
  pc.out(0x3D5, maxScanLine);
  pc.out(0x3D4, 0x07);
  std::uint8_t overflow = pc.in(0x3D5);
  if ((line & 0x100) == 0) overflow &= static_cast<std::uint8_t>(~0x10);
  pc.out(0x3D5, overflow);
  pc.outw(0x3D4, static_cast<std::uint16_t>((line & 0xFF) << 8 | 0x18));
}

}  // namespace jub
