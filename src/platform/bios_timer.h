// BIOS timer: the tick count at 0040:006Ch, advanced by interrupt 8 at 1,193,182 / 65,536
// ticks a second (one every 54.9 ms) and set back to 0 when it reaches 1800B0h (midnight).
// The count is derived from virtual time and the time of day at which the PC was started.
#pragma once

#include <cstdint>

namespace jub {

class BiosTimer {
 public:
  static constexpr std::uint32_t kTicksPerDay = 0x1800B0;
  static constexpr std::uint64_t kPitHz = 1'193'182;
  static constexpr std::uint64_t kNsPerDay = 86'400'000'000'000;

  explicit BiosTimer(std::uint64_t startTimeOfDayNs) : startTicks_(ticksIn(startTimeOfDayNs % kNsPerDay)) {}

  // Times must not go backwards between calls.
  std::uint32_t tickCount(std::uint64_t nowNs) {
    if (nowNs < cachedFromNs_ || nowNs >= cachedUntilNs_) refresh(nowNs);
    return cachedCount_;
  }
  // The first instant after nowNs at which the count differs from its value at nowNs.
  std::uint64_t countHoldsUntil(std::uint64_t nowNs) {
    tickCount(nowNs);
    return cachedUntilNs_;
  }
  // Virtual time from nowNs to the next tick.
  std::uint64_t nsToNextTick(std::uint64_t nowNs) const;

 private:
  static std::uint64_t ticksIn(std::uint64_t ns);
  void refresh(std::uint64_t nowNs);
  std::uint64_t startTicks_;
  // The count stays the same from one tick to the next: computed once a tick.
  std::uint32_t cachedCount_ = 0;
  std::uint64_t cachedFromNs_ = 0;
  std::uint64_t cachedUntilNs_ = 0;
};

}  // namespace jub
