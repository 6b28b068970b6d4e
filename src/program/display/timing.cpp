#include "program/display/timing.h"

#include <algorithm>

#include "platform/bios_timer.h"
#include "platform/ports.h"
#include "platform/vga_raster.h"

namespace jub {

namespace {

// Reads 3DAh until the bits of mask are clear (set: until one is set); returns the last value.
// The reads that would see the same value again go by at once (Pc::statusReadsAhead).
std::uint8_t readStatusUntil(Pc& pc, std::uint8_t mask, bool set) {
  for (;;) {
    const std::uint8_t status = pc.in(kInputStatus);
    if (((status & mask) != 0) == set) return status;
    pc.passAccesses(pc.statusReadsAhead(status), Pc::kPortNs);
  }
}

}  // namespace

void waitRetraceStart(Pc& pc) {
  readStatusUntil(pc, kStatusVerticalRetrace, false);
  readStatusUntil(pc, kStatusVerticalRetrace, true);
}

void paceDisplay(Pc& pc, const DataArea& data) {
  const std::uint16_t polls = static_cast<std::uint16_t>(data.pacingCount & 0xFFFF);
  for (std::uint16_t i = 0; i < polls;) {
    // Where the display is enabled and not in retrace, a poll is two reads of 0: the polls
    // that fit before that changes go by at once.
    const auto still = static_cast<std::uint16_t>(std::min<std::uint64_t>(pc.statusReadsAhead(0) / 2, polls - i));
    if (still > 0) {
      pc.passAccesses(2u * still, Pc::kPortNs);
      i = static_cast<std::uint16_t>(i + still);
      continue;
    }
    readStatusUntil(pc, kStatusVerticalRetrace, false);
    readStatusUntil(pc, kStatusDisplayDisabled, false);
    ++i;
  }
}

void delayTicks(Pc& pc) {
  const std::uint32_t start = pc.readTickCount();
  for (;;) {
    const std::uint32_t count = pc.readTickCount();
    auto elapsed = static_cast<std::int32_t>(count - start);
    if (elapsed < 0) elapsed += static_cast<std::int32_t>(BiosTimer::kTicksPerDay);  // the count passed midnight
    if (elapsed >= kDelayTicks) return;
    pc.passAccesses(pc.tickReadsAhead(count), Pc::kTickReadNs);  // the reads that would see count again
  }
}

void waitWhileRetrace(Pc& pc) { readStatusUntil(pc, kStatusVerticalRetrace, false); }

void waitLineStepMoment(Pc& pc) {
  readStatusUntil(pc, kStatusVerticalRetrace, true);
  readStatusUntil(pc, kStatusDisplayDisabled, false);
}

}  // namespace jub
