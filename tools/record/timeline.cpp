/*
 * Cuts a frame's span into packets with one loop: a single step over the whole span, or one-tick
 * steps between bounds from firstTickFrom.
 */
#include "tools/record/timeline.h"

#include <algorithm>

namespace jub::record {

std::int64_t microseconds(std::uint64_t ns) { return static_cast<std::int64_t>((ns + 500) / 1000); }

std::int64_t firstTickFrom(std::int64_t us, int rate) {
  // Rounds up for times from 0 on: at 60 ticks a second, 16,666 us gives tick 1 and 16,667 us tick
  // 2.
  const std::int64_t scaled = us * rate;
  return (scaled + 999'999) / 1'000'000;
}

std::vector<PacketTime> packetTimes(std::int64_t startUs, std::int64_t endUs, int cfrRate, bool repeat) {
  std::int64_t pts = startUs, end = std::max(endUs, startUs + 1), step = end - startUs;
  // Both ends round up alike, so a tick on the boundary of two frames goes to the later one alone.
  if (cfrRate > 0) pts = firstTickFrom(startUs, cfrRate), end = firstTickFrom(endUs, cfrRate), step = 1;
  std::vector<PacketTime> packets;
  for (std::int64_t at = pts; at < end; at += step) packets.push_back({at, std::min(step, end - at), repeat || at != pts});
  return packets;
}

}  // namespace jub::record
