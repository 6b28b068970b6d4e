// What each frame shows and when: the latches of the start address and preset row scan, text
// memory beyond 16 KB, blinking attributes, DAC writes in the retrace, the retrace lines of
// both modes, the cursor's blink.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc.h"
#include "platform/ports.h"
#include "platform/vga_raster.h"
#include "support/pc_helpers.h"
#include "support/probe_host.h"

namespace jub {
namespace {

using testing::seconds;
using testing::spin;

class ScanoutTest : public ::testing::Test {
 protected:
  ScanoutTest() {
    log.keepFrames();
    log.watch(pc);
  }
  void SetUp() override {
    pc.setVideoMode(3);
    pc.setCursorShape(0x20, 0);
    // Every text row r of all 32 KB shows its row number's letter in colour r % 7 + 1.
    for (int row = 0; row < 204; ++row) {
      for (int col = 0; col < 80; ++col) {
        pc.poke(0xB800, static_cast<std::uint16_t>(row * 160 + col * 2), static_cast<std::uint8_t>('A' + row % 26));
        pc.poke(0xB800, static_cast<std::uint16_t>(row * 160 + col * 2 + 1), static_cast<std::uint8_t>(row % 7 + 1));
      }
    }
    spin(pc, seconds(0.05));
  }
  void toLine(int line) {
    while (pc.rasterLine() != line) pc.in(kInputStatus);
  }
  void nextRetrace() {
    const std::size_t n = log.frames().size();
    while (log.frames().size() == n) pc.in(kInputStatus);
  }
  // The text row whose colour fills the cell at (0, scan line y): row r has colour r % 7 + 1.
  // Letters differ from row to row, so the row is found by its glyph's colour alone.
  int rowColourAt(const Frame& f, int y) const {
    for (int x = 0; x < 9; ++x) {
      for (int c = 1; c <= 7; ++c) {
        if (f.at(x, y) == egaColour(c)) return c;
      }
    }
    return 0;
  }
  static std::uint32_t egaColour(int c) {
    const auto b = [&](int bit) { return static_cast<std::uint8_t>((c >> bit) & 1 ? 0x2A : 0); };
    if (c == 6) return rgbFromDac(0x2A, 0x15, 0);  // brown: 6 maps to DAC 14h
    return rgbFromDac(b(2), b(1), b(0));
  }
  const Frame& last() const { return log.frames().back(); }
  // How many frames in a row each phase (on or off) lasted, in order; the first run may have
  // begun before the frames were kept, so tests judge from the second on.
  template <typename Lit>
  std::vector<int> phaseRuns(Lit lit) const {
    std::vector<int> runs;
    for (std::size_t i = 0; i < log.frames().size(); ++i) {
      if (i == 0 || lit(log.frames()[i]) != lit(log.frames()[i - 1])) runs.push_back(0);
      ++runs.back();
    }
    runs.pop_back();  // the last run may go on after the frames end
    return runs;
  }
  // The scan line of a frame at which the row of the given colour begins (first lit dot).
  int firstLineOfColour(const Frame& f, int colour) const {
    for (int y = 0; y < 400; ++y) {
      for (int x = 0; x < 720; ++x) {
        if (f.at(x, y) == egaColour(colour)) return y;
      }
    }
    return -1;
  }

  testing::ProbeHost log;
  Pc pc{{}, log};
};

TEST_F(ScanoutTest, StartAddressWrittenMidFrameShowsFromTheFrameAfterTheNextRetrace) {
  toLine(200);
  pc.outw(kCrtcIndex, 0x000C);
  pc.outw(kCrtcIndex, 0x500D);  // start address 80: row 1 at the top
  nextRetrace();
  EXPECT_EQ(rowColourAt(last(), 4), 1) << "the frame being drawn keeps row 0 at its top";
  nextRetrace();
  EXPECT_EQ(rowColourAt(last(), 4), 2) << "latched at the retrace: row 1 at the top";
  // Written during the vertical retrace, after the latch: one frame later again.
  toLine(420);
  pc.outw(kCrtcIndex, 0xA00D);  // start address 160: row 2
  nextRetrace();
  EXPECT_EQ(rowColourAt(last(), 4), 2);
  nextRetrace();
  EXPECT_EQ(rowColourAt(last(), 4), 3);
}

TEST_F(ScanoutTest, PresetRowScanWrittenMidFrameShowsFromTheNextFramesTop) {
  nextRetrace();
  const int topOfRow1 = firstLineOfColour(last(), 2);
  toLine(200);
  pc.outw(kCrtcIndex, 0x0508);  // preset row scan 5
  nextRetrace();
  EXPECT_EQ(firstLineOfColour(last(), 2), topOfRow1) << "the frame being drawn keeps its row scan";
  nextRetrace();
  EXPECT_EQ(firstLineOfColour(last(), 2), topOfRow1 - 5) << "from the top of the next frame";
}

TEST_F(ScanoutTest, TextRowsBeyond16KbAreDrawnFromThereNotWrapped) {
  // Start address 8112 cells: row 101 of text memory at the top, 102 (the first row at 16 KB
  // and above) below it, and rows up to 125 further down.
  pc.outw(kCrtcIndex, 0x1F0C);
  pc.outw(kCrtcIndex, 0xB00D);
  nextRetrace();
  nextRetrace();
  EXPECT_EQ(rowColourAt(last(), 4), 101 % 7 + 1);
  EXPECT_EQ(rowColourAt(last(), 16 + 4), 102 % 7 + 1);
  EXPECT_EQ(rowColourAt(last(), 24 * 16 + 4), 125 % 7 + 1);
}

TEST_F(ScanoutTest, BitSevenBlinksSixteenFramesOnSixteenOffOverItsOwnBackground) {
  pc.poke(0xB800, 0, 0xDB);   // a full block
  pc.poke(0xB800, 1, 0xCF);   // bright white on red, blinking
  nextRetrace();
  nextRetrace();
  log.clearRecords();
  spin(pc, seconds(1.5));
  const std::uint32_t red = rgbFromDac(0x2A, 0, 0);
  const std::uint32_t white = rgbFromDac(0x3F, 0x3F, 0x3F);
  for (const Frame& f : log.frames()) {
    ASSERT_TRUE(f.at(3, 3) == white || f.at(3, 3) == red) << "on, the glyph; off, the background (red, not bright)";
  }
  const auto runs = phaseRuns([&](const Frame& f) { return f.at(3, 3) == white; });
  ASSERT_GE(runs.size(), 4u);
  for (std::size_t i = 1; i < runs.size(); ++i) EXPECT_EQ(runs[i], 16) << "run " << i;
}

TEST_F(ScanoutTest, CursorBlinksEightFramesOnEightOff) {
  pc.setCursorShape(0x0D, 0x0E);
  log.clearRecords();
  spin(pc, seconds(1));
  const auto runs = phaseRuns([](const Frame& f) { return f.at(0, 13) != f.at(0, 12); });
  ASSERT_GE(runs.size(), 5u);
  for (std::size_t i = 1; i < runs.size(); ++i) EXPECT_EQ(runs[i], 8) << "run " << i;
}

TEST_F(ScanoutTest, DacWrittenDuringTheRetraceShowsFromTheNextFramesTop) {
  toLine(420);
  pc.out(kDacWriteIndex, 1);  // colour 1 (row 0's letters) becomes green
  pc.out(kDacData, 0);
  pc.out(kDacData, 63);
  pc.out(kDacData, 0);
  nextRetrace();
  const std::uint32_t green = rgbFromDac(0, 63, 0);
  int top = -1;
  for (int y = 0; y < 16 && top < 0; ++y) {
    for (int x = 0; x < 9; ++x) {
      if (last().at(x, y) == green) top = y;
    }
  }
  EXPECT_GE(top, 0) << "the first frame after the write shows it in its top row";
}

TEST(RetraceLineTest, VerticalRetraceBeginsOnLine412InMode3And490InMode101h) {
  testing::ProbeHost log;
  Pc pc({}, log);
  log.watch(pc);
  spin(pc, seconds(0.1));
  for (const testing::Retrace& r : log.retraces()) EXPECT_EQ(r.line, 412);
  pc.vesaSetMode(0x0101);
  log.clearRecords();
  spin(pc, seconds(0.1));
  ASSERT_FALSE(log.retraces().empty());
  for (const testing::Retrace& r : log.retraces()) EXPECT_EQ(r.line, 490);
  for (const auto& [timing, line] : {std::pair{kMode3Timing, 412}, std::pair{kMode101Timing, 490}}) {
    Raster raster(timing, 0);
    const std::uint64_t start = raster.nextRetraceStart(1);
    EXPECT_EQ(raster.lineAt(start), line);
    EXPECT_EQ(raster.status(start - 1) & kStatusVerticalRetrace, 0);
    EXPECT_NE(raster.status(start) & kStatusVerticalRetrace, 0);
  }
}

}  // namespace
}  // namespace jub
