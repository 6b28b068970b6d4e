// A recording's timeline: the moments the reading shows its frames, in nanoseconds of virtual
// time, turned into the packets a stream holds. At the frames' own times a frame is one packet
// in microseconds (at least one long); at a constant rate it is a packet at each tick of the
// rate within its time on screen, in ticks (a frame shorter than a tick that falls between two
// gets none). Every packet but a frame's first, and all of a repeat's, shows the frame once
// more: nothing depends on it. Pure arithmetic, no FFmpeg.
#pragma once

#include <cstdint>
#include <vector>

namespace jub::record {

// Nanoseconds to the nearest microsecond.
std::int64_t microseconds(std::uint64_t ns);

// The first tick of a constant rate (ticks a second) at or after a time in microseconds.
std::int64_t firstTickFrom(std::int64_t us, int rate);

struct PacketTime {
  std::int64_t pts = 0, duration = 0;  // in microseconds, or in ticks of the constant rate
  bool again = false;                  // shows the frame before once more
  bool operator==(const PacketTime&) const = default;
};

// The packets of a frame shown from startUs to endUs (cfrRate 0: at its own time); repeat:
// it is the frame before, written again.
std::vector<PacketTime> packetTimes(std::int64_t startUs, std::int64_t endUs, int cfrRate, bool repeat);

}  // namespace jub::record
