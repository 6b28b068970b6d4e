/*
 * Converts virtual time to ticks and back, with 128-bit products because a single day's
 * nanoseconds times kPitHz already exceeds 64 bits.
 */
#include "platform/bios_timer.h"

namespace jub {

__extension__ typedef unsigned __int128 Wide;

std::uint64_t BiosTimer::ticksIn(std::uint64_t ns) {
  return static_cast<std::uint64_t>(static_cast<Wide>(ns) * kPitHz / (Wide{65536} * 1'000'000'000));
}

void BiosTimer::refresh(std::uint64_t nowNs) {
  cachedCount_ = static_cast<std::uint32_t>((startTicks_ + ticksIn(nowNs)) % kTicksPerDay);
  cachedFromNs_ = nowNs;
  cachedUntilNs_ = nowNs + nsToNextTick(nowNs);
}

std::uint64_t BiosTimer::nsToNextTick(std::uint64_t nowNs) const {
  const Wide next = static_cast<Wide>(ticksIn(nowNs) + 1);
  // Rounded up so that the tick has been reached by then: tick 1 falls at about 54,925,401.15 ns
  // and is given as 54,925,402.
  const Wide at = (next * 65536 * 1'000'000'000 + kPitHz - 1) / kPitHz;
  return static_cast<std::uint64_t>(at) - nowNs;
}

}  // namespace jub
