// Holds virtual time to the wall clock, for every host that shows the reader in real time (the
// window and the web page). The two clocks are tied at one point (start); from there a
// retrace at virtual time v falls at wall time wallAt(v), and the host sleeps for whatever
// lead() says the program is ahead. When the program falls behind by more than the host's lag
// cap (the window was dragged, the machine slept, the browser held the page back), the wall
// clock is moved on instead of the program being rushed through a burst of catch-up frames.
// Wall times are nanoseconds on any monotonic clock the host chooses.
#pragma once

#include <cstdint>

namespace jub {

class WallClockPacer {
 public:
  explicit WallClockPacer(std::int64_t maxLagNs) : maxLagNs_(maxLagNs) {}

  // Ties virtual time virtualNs to wall time wallNs: at a start, after a walk, after a pause.
  void start(std::int64_t wallNs, std::uint64_t virtualNs) {
    wallStartNs_ = wallNs;
    virtualStartNs_ = virtualNs;
  }
  // The wall time at which virtual time virtualNs falls.
  std::int64_t wallAt(std::uint64_t virtualNs) const {
    return wallStartNs_ + static_cast<std::int64_t>(virtualNs - virtualStartNs_);
  }
  // The virtual time at wall time wallNs (never before the start): where a key pressed then lands.
  std::uint64_t virtualAt(std::int64_t wallNs) const {
    return virtualStartNs_ + static_cast<std::uint64_t>(wallNs > wallStartNs_ ? wallNs - wallStartNs_ : 0);
  }
  // How long the program, at virtual time virtualNs, is ahead of the wall clock at nowNs: the
  // time to sleep; 0 when it is due or late. Late by more than the lag cap, the wall clock
  // moves on to it.
  std::int64_t lead(std::uint64_t virtualNs, std::int64_t nowNs) {
    const std::int64_t due = wallAt(virtualNs);
    if (due > nowNs) return due - nowNs;
    if (nowNs - due > maxLagNs_) wallStartNs_ += nowNs - due;
    return 0;
  }

 private:
  std::int64_t maxLagNs_;
  std::int64_t wallStartNs_ = 0;
  std::uint64_t virtualStartNs_ = 0;
};

}  // namespace jub
