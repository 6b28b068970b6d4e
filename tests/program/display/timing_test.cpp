#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "program/display/registers.h"
#include "program/display/timing.h"
#include "host/script/script_host.h"
#include "platform/bios_timer.h"
#include "platform/host_view.h"
#include "platform/pc.h"
#include "platform/ports.h"
#include "support/pc_helpers.h"
#include "support/probe_host.h"

namespace jub {
namespace {

using testing::seconds;
using testing::spin;

class TimingTest : public ::testing::Test {
 protected:
  void SetUp() override { pc.setVideoMode(3); }
  ScriptHost host;
  Pc pc{{}, host};
  DataArea data;
};

TEST_F(TimingTest, WaitRetraceStartDuringARetraceReturnsAtTheNextOne) {
  while (!(pc.in(kInputStatus) & 0x08)) {
  }
  const std::uint64_t retraces = pc.retraceCount();
  waitRetraceStart(pc);
  EXPECT_EQ(pc.retraceCount(), retraces + 1);
  EXPECT_EQ(pc.rasterLine(), 412);
  EXPECT_LE(pc.now() - pc.lastRetraceNs(), Pc::kPortNs) << "returns at the first read that sees the retrace";
}

TEST_F(TimingTest, WaitRetraceStartOutsideARetraceReturnsAtTheComingOne) {
  spin(pc, pc.frameNs() / 3);
  const std::uint64_t retraces = pc.retraceCount();
  waitRetraceStart(pc);
  EXPECT_EQ(pc.retraceCount(), retraces + 1);
  EXPECT_EQ(pc.rasterLine(), 412);
}

TEST_F(TimingTest, PollInTheVisibleStretchTakesTwoStatusReads) {
  // Go to the start of a visible stretch: wait out a horizontal blanking interval on line 100.
  while (pc.rasterLine() != 100) pc.in(kInputStatus);
  while (!(pc.in(kInputStatus) & 0x01)) {
  }
  while (pc.in(kInputStatus) & 0x01) {
  }
  pc.tracePorts(true);
  data.pacingCount = 1;
  paceDisplay(pc, data);
  EXPECT_EQ(pc.portTrace().size(), 2u);
  data.pacingCount = 5;
  paceDisplay(pc, data);
  EXPECT_EQ(pc.portTrace().size(), 12u) << "five polls, two reads each, all in one visible stretch";
}

TEST_F(TimingTest, PacingCountsPollsAndOnlyItsLow16Bits) {
  struct Case { std::uint32_t count; long polls; };
  for (Case c : {Case{1400, 1400}, Case{4200, 4200}, Case{0x10000 + 3, 3}}) {
    pc.tracePorts(true);
    const std::uint64_t from = pc.now();
    data.pacingCount = c.count;
    paceDisplay(pc, data);
    EXPECT_EQ(testing::countPolls(pc.portTrace(), from, pc.now()), c.polls) << c.count;
  }
  pc.tracePorts(false);
}

TEST_F(TimingTest, BlankPaletteWritesZerosAndLeavesIndexZero) {
  pc.out(kDacWriteIndex, 7);
  pc.out(kDacData, 1);
  pc.tracePorts(true);
  blankPalette(pc);
  const auto& t = pc.portTrace();
  ASSERT_EQ(t.size(), 770u);
  EXPECT_EQ(t.front().port, kDacWriteIndex);
  EXPECT_EQ(t.front().value, 0);
  for (std::size_t i = 1; i < 769; ++i) {
    ASSERT_EQ(t[i].port, kDacData);
    ASSERT_EQ(t[i].value, 0);
  }
  EXPECT_EQ(t.back().port, kDacWriteIndex);
  EXPECT_EQ(t.back().value, 0);
  EXPECT_EQ(pc.in(kDacWriteIndex), 0);
  for (std::uint8_t v : pc.dac().entries()) ASSERT_EQ(v, 0);
}

TEST_F(TimingTest, SetLineCompareAfterAModeSetGivesTheLine) {
  setLineCompare(pc, 384);
  EXPECT_EQ(pc.crtc().lineCompare(), 384);
  EXPECT_EQ(pc.crtc().reg(kCrtcLineCompare), 0x80);
  EXPECT_EQ(pc.crtc().reg(kCrtcMaxScanLine), 0x0F);
  EXPECT_EQ(pc.crtc().reg(kCrtcOverflow), 0x1F);
}

TEST_F(TimingTest, SetLineCompareOnlyClearsBits) {
  pc.outw(kCrtcIndex, 0x0F07);  // 07h bit 4 cleared beforehand
  setLineCompare(pc, 384);
  EXPECT_EQ(pc.crtc().lineCompare(), 128);
  pc.setVideoMode(3);
  setLineCompare(pc, 0x3FF);
  EXPECT_EQ(pc.crtc().lineCompare(), 0x3FF);
  setLineCompare(pc, 0x000);
  EXPECT_EQ(pc.crtc().lineCompare(), 0);
}

struct DelayCase {
  const char* name;
  std::uint64_t startTimeOfDayNs;
};

class DelayTicksTest : public ::testing::TestWithParam<DelayCase> {};

// Started just before the count advances, delayTicks still waits for 16 advances and returns
// on the first read that sees the 16th; across midnight it counts the reset as an advance.
TEST_P(DelayTicksTest, WaitsSixteenAdvancesOfTheCount) {
  ScriptHost host;
  Pc pc({.startTimeOfDayNs = GetParam().startTimeOfDayNs}, host);
  const std::uint32_t first = pc.readTickCount();
  while (pc.readTickCount() == first) {
  }
  // Now just past a tick edge; go on to just before the next one.
  const std::uint32_t edge = pc.readTickCount();
  const double period = 65536e9 / 1193182.0;
  spin(pc, static_cast<std::uint64_t>(period) - 20'000);
  ASSERT_EQ(pc.readTickCount(), edge);
  const std::uint64_t from = pc.now();
  delayTicks(pc);
  const std::uint64_t waited = pc.now() - from;
  EXPECT_GT(static_cast<double>(waited), 15 * period);
  EXPECT_LE(static_cast<double>(waited), 15 * period + 30'000) << "started 20 us before a tick, it ends 15 periods later";
  EXPECT_EQ((pc.readTickCount() + BiosTimer::kTicksPerDay - edge) % BiosTimer::kTicksPerDay, 16u);
}

INSTANTIATE_TEST_SUITE_P(
    Clock, DelayTicksTest,
    ::testing::Values(DelayCase{"noon", 12ull * 3600 * 1'000'000'000},
                      DelayCase{"acrossMidnight", BiosTimer::kNsPerDay - 500'000'000}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace jub

namespace jub {
namespace {

// The busy waits count off the reads that must see what the last one saw. Read one by one
// instead (ports traced), they must end at the same moments, whatever moment they start at:
// two PCs side by side through thousands of edges of the display's status, frame events,
// ticks of the BIOS count and keys.
// Keeps the PC's time at each retrace: that of the access that reached it.
class RetraceTimes : public Host {
 public:
  void atRetrace(HostView& view) override { times.push_back(view.now()); }
  std::vector<std::uint64_t> times;
};

TEST(BusyWaitTest, CountedOffTheWaitsEndWhereReadingEveryCycleEnds) {
  RetraceTimes skippingHost, readingHost;
  Pc skipping({}, skippingHost), reading({}, readingHost);
  reading.tracePorts(true, {0x80});  // a port no wait reads: nothing logged, every read made
  DataArea data;
  const auto both = [&](const std::function<void(Pc&)>& wait, const std::string& what) {
    wait(skipping);
    wait(reading);
    ASSERT_EQ(skipping.now(), reading.now()) << what;
  };
  both([](Pc& pc) { pc.setVideoMode(3); }, "mode set");
  for (int i = 0; i < 1500; ++i) {
    const std::string step = "step " + std::to_string(i);
    both([&](Pc& pc) { for (int k = 0; k < i % 17; ++k) pc.readTickCount(); }, step + ": a few reads to move the phase");
    switch (i % 4) {
      case 0:
        both([&](Pc& pc) {
          data.pacingCount = 1400 + static_cast<std::uint32_t>(i % 41);
          paceDisplay(pc, data);
        }, step + ": paceDisplay");
        break;
      case 1: both(waitRetraceStart, step + ": waitRetraceStart"); break;
      case 2: both(waitWhileRetrace, step + ": waitWhileRetrace"); break;
      case 3: both(waitLineStepMoment, step + ": waitLineStepMoment"); break;
    }
  }
  for (int i = 0; i < 6; ++i) both(delayTicks, "delayTicks " + std::to_string(i));
  for (int i = 0; i < 40; ++i) {
    both([&](Pc& pc) {
      const std::uint64_t at = pc.now() + 3'000'000 + static_cast<std::uint64_t>(i) * 7'919;
      pc.keyEvent(at, KeyCode{kScanDown}, true);
      pc.keyEvent(at + 50'000'000, KeyCode{kScanDown}, false);
      while (!pc.biosKeyWaiting()) pc.passAccesses(pc.keyChecksAhead(), Pc::kBiosCallNs);
      pc.biosReadKey();
      while (pc.now() < at + 60'000'000) pc.readTickCount();  // past the release
    }, "a key, " + std::to_string(i));
  }
  EXPECT_GT(skippingHost.times.size(), 1000u);
  EXPECT_TRUE(skippingHost.times == readingHost.times) << "every retrace reached by the same access";
}

}  // namespace
}  // namespace jub
