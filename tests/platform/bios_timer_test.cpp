// The BIOS tick count at 18.2 Hz from the time of day at power-on, wrapping at midnight.
#include <gtest/gtest.h>

#include "host/script/script_host.h"
#include "platform/pc.h"
#include "support/pc_helpers.h"

namespace jub {
namespace {

using testing::seconds;

// Starting one second short of midnight leaves about 18.2 ticks before the wrap, so the first
// count lies at most 19 below 1800B0h, the ticks in a day.
TEST(BiosTimerTest, TicksAtTheTimerRateAndWrapAtMidnight) {
  ScriptHost host;
  const std::uint64_t oneSecondBeforeMidnight = BiosTimer::kNsPerDay - seconds(1);
  Pc pc({.startTimeOfDayNs = oneSecondBeforeMidnight}, host);
  const std::uint32_t start = pc.readTickCount();
  EXPECT_GE(start, 0x1800B0u - 19);
  EXPECT_LT(start, 0x1800B0u);
  std::uint32_t previous = start;
  int advances = 0;
  bool wrapped = false;
  // The count read is the only call on pc in this loop, so the loop ends because reading moves the
  // emulated clock. Two seconds make 36.4 ticks, and the wrap to 0 counts as one advance.
  while (pc.now() < seconds(2)) {
    const std::uint32_t t = pc.readTickCount();
    if (t != previous) {
      ++advances;
      if (t < previous) {
        wrapped = true;
        EXPECT_EQ(previous, 0x1800AFu);
        EXPECT_EQ(t, 0u);
      } else {
        EXPECT_EQ(t, previous + 1);
      }
    }
    previous = t;
  }
  EXPECT_TRUE(wrapped);
  EXPECT_NEAR(advances, 36, 1) << "18.2 ticks a second";
}


}  // namespace
}  // namespace jub
