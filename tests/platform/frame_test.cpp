#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "host/new_frame.h"
#include "platform/host_view.h"
#include "host/script/script_host.h"
#include "platform/pc.h"
#include "platform/ports.h"
#include "support/golden.h"
#include "support/pc_helpers.h"
#include "support/probe_host.h"

namespace jub {
namespace {

using testing::seconds;
using testing::spin;

void putText(Pc& pc, int row, int col, std::string_view text, std::uint8_t attr) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::uint8_t cell[2] = {static_cast<std::uint8_t>(text[i]), attr};
    pc.writeMemory(0xB800, static_cast<std::uint16_t>(row * 160 + (col + static_cast<int>(i)) * 2), cell);
  }
}

Frame shotAfter(ScriptHost& host) { return host.shots().back().frame; }

// Rows 1 to 30 of text memory scrolled by start address 80 and preset row scan 2, with row 0
// as a status bar below the split at line compare 384.
TEST(FrameTest, TextScreenWithSplitAndPresetRowScan) {
  ScriptHost host(parseScript("wait 0.2\nshot text.png\n"));
  Pc pc({}, host);
  pc.setVideoMode(3);
  pc.setCursorShape(0x20, 0);
  putText(pc, 0, 0, "\xFA\xF9\xFE[", 0x0B);
  putText(pc, 0, 4, std::string(71, '\xC4'), 0x08);
  putText(pc, 0, 10, "\xCD)*(\xCD", 0x0F);
  putText(pc, 0, 75, "]\xFE\xF9\xFA", 0x0B);
  for (int row = 1; row <= 30; ++row) {
    const std::string label = "Row " + std::to_string(row) + " of text memory";
    putText(pc, row, 2, label, static_cast<std::uint8_t>(row % 15 + 1));
    putText(pc, row, 30, "\xC9\xCD\xCD\xBB \xC0\xC4\xD9 \xB3\xB0\xB1\xB2\xDB", static_cast<std::uint8_t>(0x10 * (row % 8) + 0x0E));
  }
  pc.outw(kCrtcIndex, 0x500D);                 // start address 80: row 1 at the top
  pc.outw(kCrtcIndex, 0x0208);                 // preset row scan 2
  pc.outw(kCrtcIndex, 0x8018);                 // line compare low 8 bits: 80h
  pc.out(kCrtcIndex, 0x09);
  pc.out(kCrtcData, pc.in(kCrtcData) & ~0x40);    // bit 9 clear; 07h bit 4 (bit 8) stays set: 384
  ASSERT_EQ(pc.crtc().lineCompare(), 384);
  spin(pc, seconds(0.25));
  const Frame frame = shotAfter(host);
  EXPECT_TRUE(testing::matchesGolden(frame, "text_split_prs2"));
}

TEST(FrameTest, NinthColumnRepeatsOnlyForLineCharacters) {
  ScriptHost host(parseScript("wait 0.1\nshot x\n"));
  Pc pc({}, host);
  pc.setVideoMode(3);
  pc.setCursorShape(0x20, 0);
  putText(pc, 0, 0, "\xC4\xB3\xDB\xB2", 0x0F);
  spin(pc, seconds(0.15));
  const Frame f = shotAfter(host);
  const std::uint32_t white = rgbFromDac(0x3F, 0x3F, 0x3F);
  const std::uint32_t black = rgbFromDac(0, 0, 0);
  // Row 8 of C4h (horizontal line) is lit across dots 0 to 7 and repeated into dot 8.
  int litRow = -1;
  for (int y = 0; y < 16; ++y) {
    if (f.at(0, y) == white && f.at(7, y) == white) litRow = y;
  }
  ASSERT_GE(litRow, 0);
  EXPECT_EQ(f.at(8, litRow), white) << "C4h continues into the ninth column";
  EXPECT_EQ(f.at(2 * 9 + 8, 5), white) << "DBh, a full block, too";
  EXPECT_EQ(f.at(3 * 9 + 8, 5), black) << "B2h lies outside C0h to DFh";
}

// A blank text screen whose beam is on line 200; it keeps the frame of every retrace.
class MidFrameTest : public ::testing::Test {
 protected:
  MidFrameTest() {
    host.keepFrames();
    host.watch(pc);
  }
  void SetUp() override {
    pc.setVideoMode(3);
    pc.setCursorShape(0x20, 0);
    spin(pc, seconds(0.05));
    while (pc.rasterLine() != 200) pc.in(kInputStatus);
  }
  void nextRetrace() {
    const std::uint64_t retraces = pc.retraceCount();
    while (pc.retraceCount() == retraces) pc.in(kInputStatus);
    last = host.frames().back();
    changed = host.retraces().back().changed;
  }
  testing::ProbeHost host;
  Pc pc{{}, host};
  Frame last;
  bool changed = false;  // what frameChanged() said at the last retrace
};

TEST_F(MidFrameTest, DacChangeShowsFromTheNextScanLine) {
  pc.out(kDacWriteIndex, 0);  // background, entry 0, becomes red
  pc.out(kDacData, 63);
  pc.out(kDacData, 0);
  pc.out(kDacData, 0);
  const int changedOn = pc.rasterLine();
  nextRetrace();
  const std::uint32_t red = rgbFromDac(63, 0, 0);
  EXPECT_EQ(last.at(700, 0), rgbFromDac(0, 0, 0));
  EXPECT_EQ(last.at(700, changedOn), rgbFromDac(0, 0, 0));
  EXPECT_EQ(last.at(700, changedOn + 1), red);
  EXPECT_EQ(last.at(700, 399), red);
  nextRetrace();
  EXPECT_TRUE(changed) << "a window host must draw the next frame again";
  EXPECT_EQ(last.at(700, 0), red) << "the next frame is red from the top";
}

TEST_F(MidFrameTest, TextWrittenDuringAFrameShowsFromTheNextScanLine) {
  pc.poke(0xB800, 5 * 160 + 1, 0x40);   // row 5 (lines 80 to 95), already drawn: red background
  pc.poke(0xB800, 20 * 160 + 1, 0x40);  // row 20 (lines 320 to 335), still to come
  nextRetrace();
  const std::uint32_t red = rgbFromDac(0x2A, 0, 0);
  EXPECT_EQ(last.at(1, 5 * 16), rgbFromDac(0, 0, 0)) << "the beam had passed row 5";
  EXPECT_EQ(last.at(1, 20 * 16), red);
  nextRetrace();
  EXPECT_TRUE(changed) << "a window host must draw the next frame again";
  EXPECT_EQ(last.at(1, 5 * 16), red) << "the next frame shows both";
  EXPECT_EQ(last.at(1, 20 * 16), red);
}

TEST(FrameTest, CursorBlinksOnItsScanLinesAfterAModeSet) {
  testing::ProbeHost host;
  host.keepFrames();
  Pc pc({}, host);
  host.watch(pc);
  pc.setVideoMode(3);
  spin(pc, seconds(0.5));
  const std::uint32_t grey = rgbFromDac(0x2A, 0x2A, 0x2A);
  const std::uint32_t black = rgbFromDac(0, 0, 0);
  int on = 0, off = 0;
  for (const Frame& f : host.frames()) {
    const bool lit = f.at(0, 13) == grey;
    (lit ? on : off) += 1;
    for (int x = 0; x < 9; ++x) {
      EXPECT_EQ(f.at(x, 13), lit ? grey : black);
      EXPECT_EQ(f.at(x, 14), lit ? grey : black);
      EXPECT_EQ(f.at(x, 12), black) << "scan lines 0Dh to 0Eh only";
      EXPECT_EQ(f.at(x, 15), black);
    }
    EXPECT_EQ(f.at(9, 13), black) << "one cell only";
  }
  EXPECT_NEAR(on, off, 8) << "on for 8 frames, off for 8";
  EXPECT_GT(on, 10);
}

TEST(FrameTest, PictureThroughItsPalette) {
  ScriptHost host(parseScript("wait 0.3\nshot x\n"));
  Pc pc({.windowGranularityKb = 16}, host);
  pc.vesaSetMode(0x0101);
  pc.out(kDacWriteIndex, 0);
  for (int i = 0; i < 256; ++i) {
    pc.out(kDacData, static_cast<std::uint8_t>((i * 7) & 63));
    pc.out(kDacData, static_cast<std::uint8_t>(i / 4));
    pc.out(kDacData, static_cast<std::uint8_t>(63 - i / 4));
  }
  std::vector<std::uint8_t> row(640);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) row[x] = static_cast<std::uint8_t>(x / 40 + (y / 30) * 16);
    const std::uint32_t at = static_cast<std::uint32_t>(y) * 640;
    const std::uint32_t end = at + 640;
    for (std::uint32_t n = at; n < end;) {
      pc.vesaWindow(0, 0, static_cast<std::uint16_t>(n / 16384));
      const std::uint32_t inWindow = std::min(end, (n / 16384 + 4) * 16384) - n;
      pc.writeMemory(0xA000, static_cast<std::uint16_t>(n % 16384), std::span(row).subspan(n - at, inWindow));
      n += inWindow;
    }
  }
  spin(pc, seconds(0.35));
  const Frame& f = host.shots().back().frame;
  ASSERT_EQ(f.width, 640);
  ASSERT_EQ(f.height, 480);
  EXPECT_TRUE(testing::matchesGolden(f, "picture_640x480"));
  const int i = 3 + 5 * 16;  // pixel (130, 160)
  EXPECT_EQ(f.at(130, 160), rgbFromDac(static_cast<std::uint8_t>((i * 7) & 63), static_cast<std::uint8_t>(i / 4),
                                       static_cast<std::uint8_t>(63 - i / 4)));
}

TEST(FrameTest, FrameChangesOnlyWhenSomethingWasWritten) {
  testing::ProbeHost probe;
  probe.keepFrames();  // takes each frame, as a window host that draws every change would
  Pc pc({}, probe);
  probe.watch(pc);
  pc.setVideoMode(3);
  pc.setCursorShape(0x20, 0);
  spin(pc, seconds(0.1));
  probe.clearRecords();
  spin(pc, seconds(0.5));
  for (const testing::Retrace& r : probe.retraces()) EXPECT_FALSE(r.changed);
  pc.poke(0xB800, 0, 'X');
  probe.clearRecords();
  spin(pc, seconds(0.05));
  ASSERT_FALSE(probe.retraces().empty());
  EXPECT_TRUE(probe.retraces().front().changed);
  // Written again as they stand, the same bytes change nothing.
  probe.clearRecords();
  for (int i = 0; i < 20; ++i) {
    pc.poke(0xB800, 0, 'X');
    pc.writeMemory(0xB800, 160, std::vector<std::uint8_t>{0x20, 0x07, 0x20, 0x07});
    spin(pc, seconds(0.01));
  }
  for (const testing::Retrace& r : probe.retraces()) EXPECT_FALSE(r.changed);
}

// A scrolling viewer writes its start address and preset row scan every frame, and a fade
// writes the whole palette; at a screen that stands still those writes repeat the values the
// registers hold, and a window host must not draw the frame again for them.
TEST(FrameTest, RegisterWritesChangeTheFrameOnlyWithNewValues) {
  const auto crtc = [](std::uint8_t index, std::uint8_t value) {
    return [=](Pc& pc) {
      pc.out(kCrtcIndex, index);
      pc.out(kCrtcData, value);
    };
  };
  const auto dac = [](std::uint8_t index, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return [=](Pc& pc) {
      pc.out(kDacWriteIndex, index);
      pc.out(kDacData, r);
      pc.out(kDacData, g);
      pc.out(kDacData, b);
    };
  };
  const struct {
    const char* what;
    std::function<void(Pc&)> write;
    bool changes;
  } cases[] = {
      {"start address low as it stands", crtc(kCrtcStartLow, 0), false},
      {"start address low moved", crtc(kCrtcStartLow, 80), true},
      {"preset row scan as it stands", crtc(kCrtcPresetRowScan, 0), false},
      {"preset row scan moved", crtc(kCrtcPresetRowScan, 3), true},
      {"cursor start as it stands (off)", crtc(0x0A, 0x20), false},
      {"cursor switched on, lines 0Dh to 0Eh",
       [&](Pc& pc) {
         crtc(0x0B, 0x0E)(pc);
         crtc(0x0A, 0x0D)(pc);
       },
       true},
      {"DAC entry 1 as it stands", dac(1, 0, 0, 0x2A), false},
      {"DAC entry 1 in another blue", dac(1, 0, 0, 0x2B), true},
      {"DAC entry 1 in another red, blue unchanged", dac(1, 1, 0, 0x2A), true},
  };
  for (const auto& c : cases) {
    testing::ProbeHost probe;  // keeps every frame, as a window host that draws every change would
    probe.keepFrames();
    Pc pc({}, probe);
    probe.watch(pc);
    pc.setVideoMode(3);
    pc.setCursorShape(0x20, 0);
    pc.poke(0xB800, 1, 0x10);  // a cell on blue, so that DAC entry 1 is on screen
    spin(pc, seconds(0.1));
    const Frame before = probe.frames().back();
    probe.clearRecords();
    c.write(pc);
    spin(pc, seconds(0.6));  // the cursor's blink, 8 frames on and 8 off, twice over
    // Every new picture is reported. A latched register shows from the frame after the next,
    // so the first two retraces may report a change early; later ones report only new pictures.
    const auto& retraces = probe.retraces();
    const auto& frames = probe.frames();
    ASSERT_GE(retraces.size(), 3u);
    EXPECT_EQ(retraces[0].changed || retraces[1].changed, c.changes) << c.what;
    bool differed = false;
    for (std::size_t i = 0; i < retraces.size(); ++i) {
      const bool differs = frames[i] != (i == 0 ? before : frames[i - 1]);
      differed = differed || frames[i] != before;
      if (differs) {
        EXPECT_TRUE(retraces[i].changed) << c.what << ": a new picture unreported at retrace " << i;
      } else if (i >= 2) {
        EXPECT_FALSE(retraces[i].changed) << c.what << ", retrace " << i;
      }
    }
    EXPECT_EQ(differed, c.changes) << c.what;
  }
}

}  // namespace
}  // namespace jub

namespace jub {
namespace {

// A host that draws as the web page does: only the rows each drawing says it changed, into a
// canvas of its own, from the frame where it lies. Now and then something else draws the frame
// first (as a shot does), so the host misses a drawing and must take every row.
class RowsOnlyHost : public Host {
 public:
  void atRetrace(HostView& view) override {
    if (++retrace_ % 9 == 4) {
      view.frame();
      return;
    }
    ChangedRows rows;
    if (!takeFrameInPlace(view, taken_, rows)) return;
    const Frame& frame = view.frame();
    if (canvas_.width != frame.width) canvas_ = Frame{frame.width, frame.height, std::vector<std::uint32_t>(frame.pixels.size())};
    std::copy(frame.pixels.begin() + rows.first * frame.width, frame.pixels.begin() + rows.end * frame.width,
              canvas_.pixels.begin() + rows.first * frame.width);
    ++takes;
    if (frame.width != kTextFrameWidth) ++pictureTakes;
    rowsDrawn += rows.end - rows.first;
    wholeFrameRows += frame.height;
    if (!(canvas_ == frame)) ++wrongCanvases;
  }
  int takes = 0;
  int pictureTakes = 0;
  int rowsDrawn = 0;
  int wholeFrameRows = 0;  // what drawing every take whole would have drawn
  int wrongCanvases = 0;

 private:
  int retrace_ = 0;
  std::uint64_t taken_ = 0;
  Frame canvas_;
};

TEST(FrameTest, RowsEachDrawingReportsKeepACanvasOfThemExact) {
  RowsOnlyHost host;
  Pc pc({}, host);
  pc.setVideoMode(3);
  for (int row = 0; row < 60; ++row) putText(pc, row, row % 50, "row " + std::to_string(row) + " of the text", static_cast<std::uint8_t>(row % 15 + 1));
  const auto crtc = [&](std::uint8_t index, int value) {
    pc.out(kCrtcIndex, index);
    pc.out(kCrtcData, static_cast<std::uint8_t>(value));
  };
  crtc(kCrtcLineCompare, 383);
  for (int step = 0; step < 200; ++step) {
    const int scroll = step < 120 ? step : 240 - step;  // down, then back up
    const int start = 80 + scroll / 16 * 80;
    crtc(kCrtcStartHigh, start >> 8);
    crtc(kCrtcStartLow, start & 0xFF);
    crtc(kCrtcPresetRowScan, scroll % 16);
    putText(pc, 0, step % 70, std::to_string(step % 10), 0x70);  // the status bar under the split
    if (step % 40 == 20) {  // a colour of the text changes for a while
      pc.out(kDacWriteIndex, 1);
      for (int i = 0; i < 3; ++i) pc.out(kDacData, static_cast<std::uint8_t>(step % 64));
    }
    spin(pc, seconds(0.015));
  }
  for (int k = 0; k < 4; ++k) {  // mode changes at retraces taken and missed
    pc.vesaSetMode(0x101);
    spin(pc, seconds(0.1 + 0.015 * k));
    pc.setVideoMode(3);
    spin(pc, seconds(0.1 + 0.015 * k));
  }
  EXPECT_GT(host.takes, 100);
  EXPECT_GT(host.pictureTakes, 0);
  EXPECT_EQ(host.wrongCanvases, 0);
  EXPECT_LT(host.rowsDrawn, host.wholeFrameRows);  // still frames and the status bar draw fewer rows
}

}  // namespace
}  // namespace jub
