// Display timing primitives. Time is measured by the display, not by a clock:
//   waitRetraceStart  read 3DAh until bit 3 is clear, then until it is set: returns at the first
//                     read that sees a vertical retrace begun after the call.
//   paceDisplay       the low 16 bits of pacingCount display polls; one poll reads 3DAh until
//                     bit 3 is clear, then until bit 0 is clear (two reads in a visible stretch).
//   delayTicks        until the BIOS tick count is 16 above its value at the call, each read one
//                     32-bit access; counted across midnight, so it ends within 16 ticks there too.
//   waitWhileRetrace  read 3DAh until bit 3 is clear (at once outside a vertical retrace).
//   waitLineStepMoment  from the next vertical retrace to the first read that sees the display
//                     enabled again: the top of the next frame, where register writes take
//                     effect together.
// (The registers the program writes are in display/registers.h.)
// All of them busy-wait on the program's one thread and report nothing. The reads that must
// see what the last one saw are counted off at once (Pc::statusReadsAhead, tickReadsAhead):
// every read still falls at its own moment.
#pragma once

#include <cstdint>

#include "platform/pc.h"
#include "program/data_area.h"

namespace jub {

inline constexpr std::uint32_t kStandardPace = 1400;
inline constexpr std::uint32_t kAutoScrollPace = 4200;
inline constexpr std::int32_t kDelayTicks = 16;

void waitRetraceStart(Pc& pc);
void paceDisplay(Pc& pc, const DataArea& data);
void delayTicks(Pc& pc);
void waitWhileRetrace(Pc& pc);
void waitLineStepMoment(Pc& pc);

}  // namespace jub
