// Display timing primitives. Time is measured by the display, not by a clock:
//   waitRetraceStart  read 3DAh until bit 3 is clear, then until it is set: returns at the first
//                     read that sees a vertical retrace begun after the call.
//   paceDisplay       the low 16 bits of pacingCount display polls; one poll reads 3DAh until
//                     bit 3 is clear, then until bit 0 is clear (two reads in a visible stretch).
//   delayTicks        until the BIOS tick count is 16 above its value at the call, each read one
//                     32-bit access; counted across midnight, so it ends within 16 ticks there too.
//   blankPalette      DAC index 0, 768 zero components, index 0 again.
//   setLineCompare    clears 09h bit 6 and 07h bit 4 where line has bits 9 and 8 clear (never
//                     sets them), then 18h := low byte of line in one 16-bit write to 3D4h.
// All of them busy-wait on the program's one thread and report nothing.
#pragma once

#include <cstdint>

#include "container/data_area.h"
#include "platform/pc.h"

namespace jub {

inline constexpr std::uint32_t kStandardPace = 1400;
inline constexpr std::uint32_t kAutoScrollPace = 4200;
inline constexpr std::int32_t kDelayTicks = 16;

void waitRetraceStart(Pc& pc);
void paceDisplay(Pc& pc, const DataArea& data);
void delayTicks(Pc& pc);
void blankPalette(Pc& pc);
void setLineCompare(Pc& pc, std::uint16_t line);

}  // namespace jub
