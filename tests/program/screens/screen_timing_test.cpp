// How long each screen waits: the black pause of 16 ticks before a document or a picture is
// revealed, and the display polls of every pacing wait, bounded from both sides.
#include <gtest/gtest.h>

#include <algorithm>

#include "program/display/registers.h"
#include "container/catalogue.h"
#include "platform/ports.h"
#include "program/screens/document_viewer.h"
#include "program/screens/picture_viewer.h"
#include "support/pc_helpers.h"
#include "support/screen_run.h"

namespace jub {
namespace {

using testing::ScreenRun;
using testing::seconds;

bool allBlack(const Frame& f) {
  return std::all_of(f.pixels.begin(), f.pixels.end(), [](std::uint32_t p) { return p == 0xFF000000u; });
}

// The 16 ticks (0.88 s) come after the block is read, on a black screen; the fades that
// follow take about a quarter of a second. So at 0.85 s the screen is still black, at 1.7 s
// it is not.
TEST(ScreenTimingTest, DocumentsAndPicturesStayBlackFor16TicksBeforeTheirFadeIn) {
  for (bool picture : {false, true}) {
    ScreenRun run("wait 0.85\nshot black\nwait 0.85\nshot shown\nwait 0.3\ntap Esc\n");
    if (picture) {
      run.data->pictureRef = kIssuePicture;
      showPicture(run.pc, *run.data);
    } else {
      run.data->documentRef = kIntroductionDocument;
      viewDocument(run.pc, *run.data);
    }
    const auto& shots = run.host.shots();
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_TRUE(allBlack(shots[0].frame)) << (picture ? "picture" : "document") << " at 0.85 s";
    EXPECT_FALSE(allBlack(shots[1].frame)) << (picture ? "picture" : "document") << " at 1.7 s";
  }
}

// Times of the accesses of a trace to one port (reads or writes, as asked; for 3D4h only the
// index writes that select the given register).
std::vector<std::uint64_t> accessTimes(const std::vector<PortAccess>& trace, std::uint16_t port, bool write, int index = -1) {
  std::vector<std::uint64_t> out;
  for (const PortAccess& a : trace) {
    if (a.port == port && a.write == write && (index < 0 || a.value == index)) out.push_back(a.atNs);
  }
  return out;
}

// Display polls between each pair of consecutive times.
std::vector<long> pollsBetween(const std::vector<PortAccess>& trace, const std::vector<std::uint64_t>& times) {
  std::vector<long> out;
  for (std::size_t i = 1; i < times.size(); ++i) out.push_back(testing::countPolls(trace, times[i - 1], times[i]));
  return out;
}

TEST(ScreenTimingTest, ADocumentPassAtRestPaces1400Polls) {
  ScreenRun run("wait 2.5\ntap Esc\n");
  run.host.traceBetween(seconds(2.0), seconds(2.3), {kInputStatus, kKeyboardStatus});
  run.data->documentRef = kIntroductionDocument;
  viewDocument(run.pc, *run.data);
  const auto polls = pollsBetween(run.pc.portTrace(), accessTimes(run.pc.portTrace(), kKeyboardStatus, false));
  ASSERT_GT(polls.size(), 50u);
  for (long p : polls) ASSERT_EQ(p, 1400) << "one key gate a pass";
}

// While a document fades in, each pass paces once for itself and once for its fade step.
TEST(ScreenTimingTest, EveryFadeStepOfADocumentComesAfter1400And1400Polls) {
  ScreenRun run("wait 2.5\ntap Esc\n");
  run.host.traceBetween(0, seconds(2.0), {kInputStatus, kDacWriteIndex});
  run.data->documentRef = kIntroductionDocument;
  viewDocument(run.pc, *run.data);
  const auto writes = accessTimes(run.pc.portTrace(), kDacWriteIndex, true);
  ASSERT_EQ(writes.size(), 2 + 2 + 2 * 64u) << "blankPalette twice, then 64 fade steps";
  for (std::size_t step = 1; step < 64; ++step) {
    EXPECT_EQ(testing::countPolls(run.pc.portTrace(), writes[3 + 2 * step], writes[4 + 2 * step]), 2800)
        << "step " << step;
  }
}

TEST(ScreenTimingTest, AnAutoScrollStepPaces1400And4200Polls) {
  ScreenRun run("");
  run.host.traceBetween(seconds(2.5), seconds(3.0), {kInputStatus, kCrtcIndex, kCrtcData});  // after the fade-in
  run.data->documentRef = kClosingDocument;
  run.data->autoScroll = 1;
  viewDocument(run.pc, *run.data);
  // Between two row-scan writes inside a row (a line step also waits for the retrace).
  const auto& trace = run.pc.portTrace();
  int steps = 0;
  std::uint64_t previous = 0;
  for (const testing::CrtcWrite& w : testing::crtcWrites(trace)) {
    if (w.index != 0x08) continue;
    if (previous != 0 && w.value != 0) {
      ASSERT_EQ(testing::countPolls(trace, previous, w.atNs), 1400 + 4200) << "before row scan " << int{w.value};
      ++steps;
    }
    previous = w.atNs;
  }
  EXPECT_GT(steps, 20);
}

TEST(ScreenTimingTest, EveryFadeStepOfAPicturePaces1400Polls) {
  ScreenRun run("wait 2\ntap Esc\n");
  run.host.traceBetween(0, seconds(1.9), {kInputStatus, kDacWriteIndex});
  run.data->pictureRef = kIssuePicture;
  showPicture(run.pc, *run.data);
  // Each step writes the index twice, before and after its components: from a step's second
  // write to the next step's first lies one pacing wait.
  const auto writes = accessTimes(run.pc.portTrace(), kDacWriteIndex, true);
  ASSERT_EQ(writes.size(), 2 + 2 * 64u) << "blankPalette, then 64 fade steps";
  for (std::size_t step = 0; step < 64; ++step) {
    EXPECT_EQ(testing::countPolls(run.pc.portTrace(), writes[1 + 2 * step], writes[2 + 2 * step]), 1400) << "step " << step;
  }
}

}  // namespace
}  // namespace jub
