// The pacing of the hosts that run in real time, against a clock the test holds.
#include <gtest/gtest.h>

#include <cstdint>

#include "host/sdl/sdl_host.h"
#include "host/wall_clock_pacer.h"
#include "host/web/web_host.h"

namespace jub {
namespace {

constexpr std::int64_t kMs = 1'000'000;
constexpr std::uint64_t kFrameNs = 14'268'000;  // about one text frame

TEST(WallClockPacerTest, TheProgramWaitsForTheWallClockAndIsNeverRushed) {
  struct Case {
    const char* name;
    std::int64_t nowMs;        // wall clock when the program reaches the next retrace
    std::int64_t leadMs;       // what the pacer says to sleep then
    std::int64_t nextLeadMs;   // and at the retrace after it, at the same wall time
  };
  // Tied at wall 1000 ms to virtual 5 s; the program reaches virtual 5 s + 20 ms.
  const Case cases[] = {
      {"ahead: sleeps the difference", 1000, 20, 20 + 14},
      {"due exactly", 1020, 0, 14},
      {"late within the lag cap: no sleep, the clock stays", 1020 + 99, 0, 0},
      {"late past the lag cap: the clock moves on to the program", 1020 + 101, 0, 14},
  };
  for (const Case& c : cases) {
    WallClockPacer pacer(100 * kMs);
    pacer.start(1000 * kMs, 5'000'000'000);
    const std::uint64_t at = 5'000'000'000 + 20 * kMs;
    EXPECT_EQ(pacer.lead(at, c.nowMs * kMs), c.leadMs * kMs) << c.name;
    const std::int64_t next = pacer.lead(at + 14 * kMs, c.nowMs * kMs);
    EXPECT_EQ(next, c.nextLeadMs * kMs) << c.name;
  }
}

TEST(WallClockPacerTest, EachHostHasItsOwnLagCap) {
  // The window moves on after 100 ms (a dragged window, a sleeping machine); the page after
  // 500 ms, as a browser holds a page back often and briefly.
  for (const auto& [cap, name] : {std::pair{SdlHost::kMaxLagNs, "window"}, std::pair{WebHost::kMaxLagNs, "page"}}) {
    WallClockPacer pacer(cap);
    pacer.start(0, 0);
    (void)pacer.lead(kFrameNs, static_cast<std::int64_t>(kFrameNs) + cap);  // late by just the cap
    EXPECT_EQ(pacer.wallAt(2 * kFrameNs), static_cast<std::int64_t>(2 * kFrameNs)) << name << ": the clock stays";
    (void)pacer.lead(2 * kFrameNs, static_cast<std::int64_t>(2 * kFrameNs) + cap + 1);
    EXPECT_EQ(pacer.wallAt(2 * kFrameNs), static_cast<std::int64_t>(2 * kFrameNs) + cap + 1) << name << ": moved on";
  }
}

TEST(WallClockPacerTest, AKeyLandsAtTheVirtualTimeOfItsWallClockTime) {
  WallClockPacer pacer(100 * kMs);
  pacer.start(2000 * kMs, 7'000'000'000);
  EXPECT_EQ(pacer.virtualAt(2000 * kMs + 35 * kMs), 7'000'000'000u + 35 * kMs);
  EXPECT_EQ(pacer.virtualAt(1990 * kMs), 7'000'000'000u) << "a key from before the start lands at the start";
  pacer.start(3000 * kMs, 7'500'000'000);  // a pause: the wall clock taken up from here
  EXPECT_EQ(pacer.wallAt(7'500'000'000 + kFrameNs), 3000 * kMs + static_cast<std::int64_t>(kFrameNs));
}

}  // namespace
}  // namespace jub
