#include "program/display/timing.h"

#include "platform/bios_timer.h"
#include "platform/ports.h"
#include "platform/vga_raster.h"

namespace jub {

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

void waitWhileRetrace(Pc& pc) {
  while (pc.in(kInputStatus) & kStatusVerticalRetrace) {
  }
}

void waitLineStepMoment(Pc& pc) {
  while (!(pc.in(kInputStatus) & kStatusVerticalRetrace)) {
  }
  while (pc.in(kInputStatus) & kStatusDisplayDisabled) {
  }
}

}  // namespace jub
