// A recording's timeline: each frame's moments into the packets its stream holds.
#include <gtest/gtest.h>

#include <vector>

#include "tools/record/timeline.h"

namespace jub::record {
namespace {

// Halves round up: 499 ns gives 0 and 500 ns gives 1. 14,268,499 ns lies just below the half and
// drops to 14,268.
TEST(TimelineTest, NanosecondsRoundToTheNearestMicrosecond) {
  EXPECT_EQ(microseconds(0), 0);
  EXPECT_EQ(microseconds(499), 0);
  EXPECT_EQ(microseconds(500), 1);
  EXPECT_EQ(microseconds(14'268'999), 14'269);
  EXPECT_EQ(microseconds(14'268'499), 14'268);
}

// The answer is the smallest n with n/rate seconds at or after the time. An exact hit keeps its
// tick (1,000,000 µs is tick 60), and one microsecond more moves on to 61.
TEST(TimelineTest, TheFirstTickAtOrAfterATime) {
  EXPECT_EQ(firstTickFrom(0, 60), 0);
  EXPECT_EQ(firstTickFrom(1, 60), 1);
  EXPECT_EQ(firstTickFrom(16'666, 60), 1);  // 1/60 s is 16,666.7 µs: not yet past it
  EXPECT_EQ(firstTickFrom(16'667, 60), 2);
  EXPECT_EQ(firstTickFrom(1'000'000, 60), 60);
  EXPECT_EQ(firstTickFrom(1'000'001, 60), 61);
}

TEST(TimelineTest, AFrameBecomesItsPackets) {
  struct Case {
    // With rate 0 a packet's time and length are in microseconds; with a rate they count ticks.
    // The flag marks a packet that shows a picture already sent.
    const char* what;
    std::int64_t startUs, endUs;
    int rate;
    bool repeat;
    std::vector<PacketTime> packets;
  };
  // The end is exclusive: 0 to 50,000 µs at 60 gets ticks 0 to 2, because tick 3 falls exactly on
  // 50,000.
  const Case cases[] = {
      {"at its own time: one packet for its whole time", 1'000, 15'269, 0, false, {{1'000, 14'269, false}}},
      {"a repeat is one packet that shows the frame again", 1'000'000, 2'000'000, 0, true, {{1'000'000, 1'000'000, true}}},
      {"a frame with no time lasts a microsecond", 5'000, 5'000, 0, false, {{5'000, 1, false}}},
      {"a frame ending before it starts lasts a microsecond", 5'000, 4'000, 0, false, {{5'000, 1, false}}},
      {"at a constant rate: a packet a tick within its time, the first new",
       0, 50'000, 60, false, {{0, 1, false}, {1, 1, true}, {2, 1, true}}},
      {"the ticks from the first at or after its start to the last before its end",
       10'000, 40'000, 60, false, {{1, 1, false}, {2, 1, true}}},
      {"a frame between two ticks gets none", 1'000, 15'000, 60, false, {}},
      {"a tick just after its end is the next frame's (tick 2 is at 33,333.3 µs)",
       0, 33'333, 60, false, {{0, 1, false}, {1, 1, true}}},
      {"a tick just before its end is its own", 0, 33'334, 60, false, {{0, 1, false}, {1, 1, true}, {2, 1, true}}},
      {"a repeat at a constant rate: every packet again", 0, 20'000, 60, true, {{0, 1, true}, {1, 1, true}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(packetTimes(c.startUs, c.endUs, c.rate, c.repeat), c.packets) << c.what;
  }
}

TEST(TimelineTest, ConstantRatePacketsTileTheTimeWithNoGapOrOverlap) {
  // Frames of the text mode's rate, one after another: every tick from the first on is taken
  // by exactly one frame.
  std::int64_t next = 0;
  for (std::uint64_t i = 0; i < 1000; ++i) {
    // Both bounds are rounded from the exact product, so one frame's end equals the next one's
    // start and rounding errors never add up.
    const std::int64_t start = microseconds(i * 14'268'000), end = microseconds((i + 1) * 14'268'000);
    for (const PacketTime& p : packetTimes(start, end, 60, false)) {
      ASSERT_EQ(p.pts, next) << "frame " << i;
      ++next;
    }
  }
  // The frames end at 14.268 s, which is 856.08 ticks, so ticks 0 to 856 are taken and next stands
  // at 857.
  EXPECT_EQ(next, firstTickFrom(microseconds(1000ull * 14'268'000), 60));
}

}  // namespace
}  // namespace jub::record
