/*
 * Checks the display timing first on a bare raster, then through the whole machine. The raster is
 * asked for its status, line and next events at times the tests choose, with no machine running.
 * The last test lets the machine run and judges the retraces its host recorded, before and after a
 * mode change.
 */
#include <gtest/gtest.h>

#include "host/script/script_host.h"
#include "platform/pc.h"
#include "platform/vga_raster.h"
#include "support/pc_helpers.h"
#include "support/probe_host.h"

namespace jub {
namespace {

struct ModeCase {
  const char* name;
  RasterTiming timing;
  // Expected frame rate, given apart from the timing so that a wrong count of dots or lines shows
  // as a wrong rate.
  double hz;
};

class RasterTimingTest : public ::testing::TestWithParam<ModeCase> {};

// Samples the status register every 50 ns over three frames: one retrace of two lines each
// frame, and in every visible line one display-disabled stretch of 18 character clocks.
TEST_P(RasterTimingTest, RetraceOncePerFrameAndBlankingInEveryLine) {
  const ModeCase& m = GetParam();
  Raster raster(m.timing, 0);
  const std::uint64_t frameNs = raster.frameNs();
  EXPECT_NEAR(1e9 / static_cast<double>(frameNs), m.hz, 0.01);

  // A dot lasts 1e6 / kHz nanoseconds. The line time stays a fraction, since rounding it would add
  // up over three frames and credit samples to the wrong line.
  const double nsPerLine = 1e6 * static_cast<double>(m.timing.dotsPerLine()) / static_cast<double>(m.timing.dotClockKhz);
  const double nsPerChar = nsPerLine / m.timing.charsPerLine;
  int retraceStarts = 0;
  std::uint64_t retraceNs = 0;
  std::vector<std::uint64_t> disabledNs(m.timing.linesPerFrame * 3, 0);
  std::uint8_t previous = raster.status(0);
  for (std::uint64_t t = 0; t < 3 * frameNs; t += 50) {
    const std::uint8_t s = raster.status(t);
    // Many samples fall in one retrace, so only the rise of the bit counts.
    if ((s & kStatusVerticalRetrace) && !(previous & kStatusVerticalRetrace)) ++retraceStarts;
    if (s & kStatusVerticalRetrace) retraceNs += 50;
    // The first frame begins at time 0, so this index runs straight on through the lines of all
    // three frames.
    if (s & kStatusDisplayDisabled) disabledNs[static_cast<std::size_t>(static_cast<double>(t) / nsPerLine)] += 50;
    previous = s;
  }
  EXPECT_EQ(retraceStarts, 3);
  // Sampling misjudges each retrace by at most one 50 ns step, 150 ns over three, which the 200
  // allows for.
  EXPECT_NEAR(static_cast<double>(retraceNs), 3 * 2 * nsPerLine, 200);
  for (int frame = 0; frame < 3; ++frame) {
    for (int line = 0; line < m.timing.linesPerFrame; ++line) {
      const double disabled = static_cast<double>(disabledNs[frame * m.timing.linesPerFrame + line]);
      if (line < m.timing.visibleLines) {
        EXPECT_NEAR(disabled, 18 * nsPerChar, 100) << "line " << line;
      } else {
        EXPECT_NEAR(disabled, nsPerLine, 100) << "line " << line;
      }
    }
  }
}

// The status a raster keeps between its edges is the status worked out afresh at that moment,
// at every moment of two frames (a fresh raster for each), in both modes.
TEST_P(RasterTimingTest, TheStatusKeptBetweenEdgesIsTheStatusAtEachMoment) {
  const ModeCase& m = GetParam();
  Raster kept(m.timing, 1000);
  for (std::uint64_t t = 1000; t < 1000 + 2 * kept.frameNs(); t += 13) {
    Raster fresh(m.timing, 1000);
    ASSERT_EQ(kept.status(t), fresh.status(t)) << "at " << t << " ns";
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, RasterTimingTest,
                         ::testing::Values(ModeCase{"mode3", kMode3Timing, 70.087}, ModeCase{"mode101", kMode101Timing, 59.94}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(RasterTimingTest, RetraceBeginsOnItsLineAndNextEventsAreExact) {
  Raster raster(kMode3Timing, 1000);
  const std::uint64_t start = raster.nextRetraceStart(1000);
  EXPECT_EQ(raster.lineAt(start), 412);
  EXPECT_EQ(raster.status(start) & kStatusVerticalRetrace, kStatusVerticalRetrace);
  EXPECT_EQ(raster.status(start - 1) & kStatusVerticalRetrace, 0);
  // The search includes the moment asked about: at the start it returns that start, 1 ns later the
  // one a frame on.
  EXPECT_EQ(raster.nextRetraceStart(start), start);
  EXPECT_NEAR(static_cast<double>(raster.nextRetraceStart(start + 1) - start), static_cast<double>(raster.frameNs()), 1);
  EXPECT_EQ(raster.lineAt(raster.nextFrameStart(start)), 0);
}

TEST(PcRetraceTest, HostIsCalledOnceEveryFrameInBothModes) {
  testing::ProbeHost host;
  Pc pc({}, host);
  host.watch(pc);
  testing::spin(pc, testing::seconds(1));
  const auto& r = host.retraces();
  // A second may hold 70 or 71 retraces, depending on where in a frame it begins.
  EXPECT_NEAR(static_cast<double>(r.size()), 70.087, 1.0);
  for (std::size_t i = 1; i < r.size(); ++i) {
    EXPECT_NEAR(static_cast<double>(r[i].atNs - r[i - 1].atNs), 14'268'060, 1) << "404,100 dots at 28.322 MHz";
  }
  pc.vesaSetMode(0x0101);
  // Without this the retraces of mode 3 would be counted in the second mode's rate.
  host.clearRecords();
  testing::spin(pc, testing::seconds(1));
  EXPECT_NEAR(static_cast<double>(host.retraces().size()), 59.94, 1.0);
}

}  // namespace
}  // namespace jub
