/*
 * Plays timed key scripts against a simulated PC, runs viewDocument (or drawStatusBar alone) on it
 * and checks the registers, text memory and data area that result. A test builds its script,
 * creates the ScreenRun, sets documentRef and any trace window, and then calls the viewer; all of
 * these must come before the call, because the whole script plays inside it. Probes, shots, frame
 * views and the port trace are examined after the return. The tests treat the view as one scan
 * line number, topLine x 16 + presetRowScan, which opens at 2 and ends at 16 x (lines - 23).
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "container/catalogue.h"
#include "platform/errors.h"
#include "platform/ports.h"
#include "program/screens/document_viewer.h"
#include "support/golden.h"
#include "support/pc_helpers.h"
#include "support/screen_run.h"

namespace jub {
namespace {

using testing::CrtcWrite;
using testing::ScreenRun;
using testing::ScriptBuilder;
using testing::seconds;

// The shorter document is for the test of the end: its last topLine is 41 - 23 = 18, against 65 -
// 23 = 42 for the longer one.
const DocumentRef k65Lines = kIntroductionDocument;
const DocumentRef k41Lines = menu(MenuId::FinalWordsMenu).entries[1].document;

// Keeps the order and the times of the writes, so callers can compare neighbours as successive
// steps and measure the time between them.
std::vector<CrtcWrite> writesOf(const std::vector<CrtcWrite>& all, std::uint8_t index) {
  std::vector<CrtcWrite> out;
  for (const CrtcWrite& w : all) {
    if (w.index == index) out.push_back(w);
  }
  return out;
}

// What the viewer must undo before it returns: the split (3FFh sets all ten line compare bits,
// beyond the last scan line), the scrolled start address and the row scan. The loop goes by 2
// because a cell is a character byte and then an attribute byte; the attributes are not checked.
void expectTextModeAsSet(const Pc& pc) {
  EXPECT_EQ(pc.mode(), VideoMode::Text3);
  EXPECT_EQ(pc.crtc().lineCompare(), 0x3FF);
  EXPECT_EQ(pc.crtc().startAddress(), 0);
  EXPECT_EQ(pc.crtc().presetRowScan(), 0);
  for (std::size_t i = 0; i < pc.textMemory().size(); i += 2) ASSERT_EQ(pc.textMemory()[i], 0x20);
  EXPECT_EQ(pc.openHandles(), 0);
}

TEST(DocumentViewerTest, OpeningViewShowsLineZeroFromItsThirdScanLine) {
  ScriptBuilder b;
  b.wait(2);
  b.probe();
  b.shot("open");
  b.wait(0.5);
  b.tap("Esc");
  ScreenRun run(b);
  run.data->documentRef = k65Lines;
  viewDocument(run.pc, *run.data);
  const testing::Probe& p = run.probe(0);
  EXPECT_EQ(p.crtc[kCrtcPresetRowScan], 2);
  EXPECT_EQ(p.startAddress(), 80);
  // Line compare is spread over three registers: the low eight bits here, bit 8 in bit 4 of the
  // overflow register, bit 9 in bit 6 of the maximum scan line register. Together they give 180h =
  // 384, which is 24 rows of 16 scan lines, and leaves the last 16 of the 400 for the status bar.
  EXPECT_EQ(p.crtc[kCrtcLineCompare], 0x80);
  EXPECT_EQ(p.crtc[kCrtcMaxScanLine] & 0x40, 0);
  EXPECT_EQ(p.crtc[kCrtcOverflow] & 0x10, 0x10);
  for (int col = 0; col < 80; ++col) {
    std::uint8_t ch = kStatusBarTemplate[col * 2];
    std::uint8_t attr = kStatusBarTemplate[col * 2 + 1];
    // At marker position 0 the five cells would take columns 2 to 6, but columns below 4 are not
    // written. Column 4 therefore shows the third cell, at byte (4 - 2) x 2 = 4 of the marker.
    if (col >= 4 && col <= 6) {  // marker cells 3 to 5
      ch = kPositionMarker[(col - 2) * 2];
      attr = kPositionMarker[(col - 2) * 2 + 1];
    }
    EXPECT_EQ(p.ch(0, col), ch) << "column " << col;
    EXPECT_EQ(p.attr(0, col), attr) << "column " << col;
  }
  EXPECT_TRUE(testing::matchesGolden(run.host.shots().at(0).frame, "document_opening"));
  EXPECT_EQ(run.data->autoScroll, 0);
  EXPECT_EQ(run.pc.keyboard().bufferedKeys(), 0);
  expectTextModeAsSet(run.pc);
}

TEST(DocumentViewerTest, TwoCallsInARowBothOpenAtTheTop) {
  ScriptBuilder b;
  b.wait(2);
  b.probeJustBefore();  // the first call, opened
  // Moves the first view away from the top, so that a topLine or row scan carried over into the
  // second call would show in its probe.
  b.hold("Down", 0.3);
  b.tap("Esc");
  b.wait(2.6);
  b.probeJustBefore();  // the second
  b.tap("Esc");
  ScreenRun run(b);
  for (int call = 0; call < 2; ++call) {
    run.data->documentRef = k65Lines;
    viewDocument(run.pc, *run.data);
  }
  for (const testing::Probe& p : run.host.probes()) {
    EXPECT_EQ(p.crtc[kCrtcPresetRowScan], 2);
    EXPECT_EQ(p.startAddress(), 80);
  }
  EXPECT_EQ(run.host.probes().size(), 2u);
}

TEST(DocumentViewerTest, UpTwiceShowsTheTopScanLinesThenWritesNothing) {
  ScriptBuilder b;
  b.wait(2);
  const std::uint64_t upAt = b.now();
  b.hold("Up", 0.5);
  b.wait(0.5);
  const std::uint64_t beforeEsc = b.justBefore();
  b.tap("Esc");
  ScreenRun run(b);
  // The window closes before Esc, so the register writes made on leaving are not counted.
  run.host.traceBetween(upAt - seconds(0.1), beforeEsc, {kCrtcIndex, kCrtcData});
  run.data->documentRef = k65Lines;
  viewDocument(run.pc, *run.data);
  const auto prs = writesOf(testing::crtcWrites(run.pc.portTrace()), 0x08);
  ASSERT_EQ(prs.size(), 2u) << "two scan-line steps, then Up writes no register";
  EXPECT_EQ(prs[0].value, 1);
  EXPECT_EQ(prs[1].value, 0);
  // Counts the writes to every CRTC register, so a start address write at the top would fail here
  // even with the row scan untouched.
  EXPECT_EQ(testing::crtcWrites(run.pc.portTrace()).size(), 2u);
}

TEST(DocumentViewerTest, HoldingDownScrollsOneScanLineAPassAndStopsOnRelease) {
  ScriptBuilder b;
  b.wait(2);
  const std::uint64_t downAt = b.now();
  b.hold("Down", 1);
  const std::uint64_t releaseAt = b.now();
  b.probe(0.1);
  b.wait(1);
  b.probeJustBefore();
  const std::uint64_t beforeEsc = b.justBefore();
  b.tap("Esc");
  ScreenRun run(b);
  run.host.traceBetween(downAt - seconds(0.1), beforeEsc, {kCrtcIndex, kCrtcData});
  run.data->documentRef = k65Lines;
  viewDocument(run.pc, *run.data);
  const auto all = testing::crtcWrites(run.pc.portTrace());
  const auto prs = writesOf(all, 0x08);
  ASSERT_GT(prs.size(), 100u);
  // Starts from the opening row scan of 2; the first step must write 3, and 15 is followed by 0 as
  // the next line moves to the top.
  int expected = 2;
  for (std::size_t i = 0; i < prs.size(); ++i) {
    expected = (expected + 1) % 16;
    ASSERT_EQ(prs[i].value, expected) << "step " << i << " moves one scan line";
    if (i > 0) {
      EXPECT_GE(prs[i].atNs - prs[i - 1].atNs, 1400u * 2 * Pc::kPortNs) << "at most one step a pass";
    }
  }
  EXPECT_LT(prs.back().atNs, releaseAt + seconds(0.05)) << "scrolling stops with the release";
  const std::size_t scanLines = 2 + prs.size();
  EXPECT_EQ(run.data->topLine, scanLines / 16);
  EXPECT_EQ(run.data->presetRowScan, scanLines % 16);
  EXPECT_EQ(writesOf(all, 0x0D).size(), scanLines / 16) << "one start address write a line step";
  EXPECT_EQ(run.probe(0).startAddress(), run.probe(1).startAddress());
  EXPECT_EQ(run.probe(0).startAddress(), 80 * (scanLines / 16 + 1));
}

TEST(DocumentViewerTest, EndShowsTheLast23LinesAndABlankRow) {
  ScriptBuilder b;
  b.wait(2);
  b.hold("Down", 4);
  b.shot("end");
  b.hold("Right", 0.5);
  b.wait(0.2);
  b.probeJustBefore();  // Right, held at the end, moved nothing
  b.tap("Esc");
  ScreenRun run(b);
  run.data->documentRef = k41Lines;
  viewDocument(run.pc, *run.data);
  EXPECT_EQ(run.data->topLine, 18);
  EXPECT_EQ(run.data->presetRowScan, 0);
  EXPECT_EQ(run.probe(0).startAddress(), 80 * 19);
  EXPECT_TRUE(testing::matchesGolden(run.host.shots().at(0).frame, "document_end_41_lines"));
}

// markerPosition = topLine x 69 / (lineCount - 24); cells 1 to 5 at markerPosition + 2 to + 6,
// written only within columns 4 to 74.
TEST(DocumentViewerTest, MarkerPositionsAndClipping) {
  struct Case {
    int lines;
    int topLine;
    unsigned position;
    int firstColumn;
    int lastColumn;  // -1: no cell written
  };
  // Worked cases: 65 lines at topLine 2 give 2 x 69 / 41 = 3, columns 5 to 9. TopLine 42 gives 70,
  // columns 72 to 76, cut at 74. With 41 lines at topLine 18 the position is 73, columns 75 to 79,
  // so no cell is written.
  const Case cases[] = {
      {65, 0, 0, 4, 6},    {65, 1, 1, 4, 7},     {65, 2, 3, 5, 9},   {65, 41, 69, 71, 74},
      {65, 42, 70, 72, 74}, {107, 84, 69, 71, 74}, {107, 0, 0, 4, 6}, {41, 17, 69, 71, 74},
      {41, 18, 73, 0, -1},  {157, 133, 69, 71, 74},
  };
  for (const Case& c : cases) {
    ScreenRun run("");
    run.data->lineCount = static_cast<std::uint8_t>(c.lines);
    run.data->topLine = static_cast<std::uint16_t>(c.topLine);
    drawStatusBar(run.pc, *run.data);
    EXPECT_EQ(run.data->markerPosition, c.position) << c.lines << " lines, topLine " << c.topLine;
    for (int col = 0; col < 80; ++col) {
      const bool marker = c.lastColumn >= 0 && col >= c.firstColumn && col <= c.lastColumn;
      // The subtraction is unsigned and wraps for columns left of the marker; the result serves as
      // an index only where marker is true.
      const int cell = static_cast<int>(col - c.position - 2);
      const std::uint8_t expected = marker ? kPositionMarker[cell * 2] : kStatusBarTemplate[col * 2];
      EXPECT_EQ(run.pc.textMemory()[col * 2], expected) << c.lines << " lines, topLine " << c.topLine << ", column " << col;
    }
  }
}

TEST(DocumentViewerTest, AutoScrollRunsToTheEndIgnoringKeysAndReturnsByItself) {
  ScriptBuilder b;
  b.wait(3);
  b.tap("Esc");
  b.wait(1);
  b.tap("Up");
  b.wait(1);
  b.probeJustBefore();
  b.tap("Esc");
  // Falls long after the last key, while the document is still moving, so a scroll stopped by Esc
  // or Up would not pass for one that ignores them.
  b.probe(7);  // the scroll goes on by itself
  ScreenRun run(b);
  run.data->documentRef = kClosingDocument;
  run.data->autoScroll = 1;
  viewDocument(run.pc, *run.data);
  // From scan line 2 to 16 x (107 - 23): 1,342 steps of one scan line.
  EXPECT_EQ(run.data->topLine, 84);
  EXPECT_EQ(run.data->presetRowScan, 0);
  EXPECT_EQ(run.data->autoScroll, 0);
  for (const testing::Probe& p : run.host.probes()) {
    for (int col = 0; col < 80; ++col) ASSERT_EQ(p.ch(0, col), 0x20) << "no status bar in auto-scroll mode";
  }
  EXPECT_EQ(run.pc.keyboard().bufferedKeys(), 0) << "keys were taken and discarded, one a pass";
  expectTextModeAsSet(run.pc);
}

TEST(DocumentViewerTest, AfterEscTheKeystrokeIsTakenFromTheBuffer) {
  ScriptBuilder b;
  b.wait(2);
  const std::uint64_t escAt = b.now();
  b.tap("Esc");
  ScreenRun run(b);
  run.data->documentRef = k65Lines;
  viewDocument(run.pc, *run.data);
  EXPECT_LT(run.pc.now(), escAt + seconds(0.5)) << "Esc acted on in the pass it arrived in, still buffered, taken on leaving";
  EXPECT_EQ(run.pc.keyboard().bufferedKeys(), 0);
}

// The run is deterministic: a first run finds when the key gate reads 64h; a second run sends
// Esc 2 us before that read, while the byte still waits for the BIOS. The gate ends that pass;
// the next pass's housekeeping takes the keystroke and then acts on 60h, so the buffer is empty
// on leaving and the viewer waits for another key.
TEST(DocumentViewerTest, KeyGateWaitsForTheBiosAndTheViewerThenWaitsForAKey) {
  std::uint64_t gateRead = 0;
  {
    // This Esc comes after the trace window, so both runs are identical up to the gate read and
    // the time found here holds for the second run.
    ScreenRun probe("wait 3\ntap Esc\n");
    probe.host.traceBetween(seconds(2.2), seconds(2.4), {kKeyboardStatus});
    probe.data->documentRef = k65Lines;
    viewDocument(probe.pc, *probe.data);
    ASSERT_FALSE(probe.pc.portTrace().empty());
    gateRead = probe.pc.portTrace().front().atNs;
  }
  char script[128];
  // Nine decimals keep the time exact to the nanosecond; fewer could move Esc to the other side of
  // the read. The A comes 3 s later to release the viewer from its final wait for a key.
  std::snprintf(script, sizeof script, "wait %.9f\ntap Esc\nwait 3\ntap A\n", static_cast<double>(gateRead - 2'000) / 1e9);
  ScreenRun run(script);
  run.host.traceBetween(seconds(2.2), seconds(2.6), {kKeyboardData, kKeyboardStatus});
  run.data->documentRef = k65Lines;
  viewDocument(run.pc, *run.data);
  const auto& t = run.pc.portTrace();
  // Looks for the read at exactly the same nanosecond, which also confirms that the earlier Esc
  // did not shift the timing. Port 60h is traced too, so that a read of it straight after the gate
  // would be seen.
  const auto at = std::find_if(t.begin(), t.end(), [&](const PortAccess& a) { return a.atNs == gateRead; });
  ASSERT_NE(at, t.end());
  EXPECT_EQ(at->value & 1, 1) << "the gate saw the byte still waiting";
  EXPECT_NE(at + 1, t.end());
  EXPECT_EQ((at + 1)->port, kKeyboardStatus) << "and ended the pass without reading 60h";
  EXPECT_GE(run.pc.now(), gateRead + seconds(3)) << "the buffer was empty on leaving: the viewer waited for A";
  EXPECT_EQ(run.pc.keyboard().bufferedKeys(), 0);
}

// The frames' views between two times of a run.
std::vector<int> viewsBetween(const ScreenRun& run, std::uint64_t fromNs, std::uint64_t toNs) {
  std::vector<int> out;
  for (const testing::FrameView& v : run.host.views()) {
    // The end is excluded, so two windows that meet, such as before and held below, never share a
    // frame.
    if (v.atNs >= fromNs && v.atNs < toNs) out.push_back(v.scanLine);
  }
  return out;
}

// While an arrow is held, every frame's view lies on the arrow's side of the one before, by at
// most the passes of one frame (a pass lasts 1,400 polls, about a quarter of a frame), across
// every row boundary. The four arrows in one table: Right acts as Down, Left as Up.
TEST(DocumentViewerTest, EveryFrameWhileAnArrowIsHeldMovesTheViewOneWayWithoutJumps) {
  struct Case {
    const char* key;
    int direction;
  };
  for (Case c : {Case{"Down", 1}, Case{"Right", 1}, Case{"Up", -1}, Case{"Left", -1}}) {
    // Down first, to a view inside the document, then the arrow under test.
    ScriptBuilder b;
    b.wait(2);
    // Gives Up and Left room: 1.5 s of Down against 1 s of the arrow under test, so the top does
    // not stop them early.
    b.hold("Down", 1.5);
    b.wait(0.5);
    const std::uint64_t heldAt = b.now();
    b.hold(c.key, 1);
    const std::uint64_t releasedAt = b.now();
    b.wait(0.5);
    b.tap("Esc");
    ScreenRun run(b);
    run.data->documentRef = menu(MenuId::GuideAMenu).entries[0].document;  // 157 lines
    viewDocument(run.pc, *run.data);
    const auto before = viewsBetween(run, heldAt - seconds(0.1), heldAt);
    const auto held = viewsBetween(run, heldAt, releasedAt);
    ASSERT_FALSE(before.empty());
    ASSERT_GT(held.size(), 60u);
    EXPECT_GT(before.back(), 100) << "inside the document, rows away from its top";
    int previous = before.back();
    for (std::size_t i = 0; i < held.size(); ++i) {
      // The direction makes progress positive for all four keys: Up from 300 to 296 gives (-4) x
      // -1 = 4. Zero is allowed, as a frame may show no new step.
      const int step = (held[i] - previous) * c.direction;
      ASSERT_GE(step, 0) << c.key << ", frame " << i << ": the view went back";
      ASSERT_LE(step, 5) << c.key << ", frame " << i << ": the view jumped";
      previous = held[i];
    }
    EXPECT_GT((held.back() - before.back()) * c.direction, 150) << c.key << " scrolled ten rows and more";
  }
}

// Up from inside a document to its very top: every line step up writes row scan 15 and lowers
// topLine first; the view ends at scan line 0 with start address 80 and stays there.
TEST(DocumentViewerTest, ScrollingUpToTheTopCrossesEveryRowAndEndsAtTheFirstScanLine) {
  ScriptBuilder b;
  b.wait(2);
  b.hold("Down", 1);
  b.wait(0.5);
  const std::uint64_t upAt = b.now();
  // Held much longer than Down was, so the top is reached with time left in which a further write
  // would be caught.
  b.hold("Up", 2.5);
  b.wait(0.5);
  const std::uint64_t beforeShot = b.justBefore();
  b.probeJustBefore();
  b.shot("top");
  b.tap("Esc");
  ScreenRun run(b);
  run.host.traceBetween(upAt - seconds(0.1), beforeShot, {kCrtcIndex, kCrtcData});
  run.data->documentRef = k65Lines;
  viewDocument(run.pc, *run.data);
  const auto prs = writesOf(testing::crtcWrites(run.pc.portTrace()), 0x08);
  ASSERT_GT(prs.size(), 100u);
  for (std::size_t i = 1; i < prs.size(); ++i) {
    // Adding 15 modulo 16 is one step down without a negative remainder: 7 becomes 6, and 0
    // becomes 15.
    ASSERT_EQ(prs[i].value, (prs[i - 1].value + 15) % 16) << "step " << i << " moves up one scan line";
  }
  EXPECT_EQ(prs.back().value, 0);
  const auto views = viewsBetween(run, upAt, beforeShot);
  for (std::size_t i = 1; i < views.size(); ++i) ASSERT_LE(views[i], views[i - 1]) << "frame " << i;
  EXPECT_EQ(views.back(), 0);
  EXPECT_EQ(run.probe(0).startAddress(), 80);
  EXPECT_EQ(run.probe(0).crtc[kCrtcPresetRowScan], 0);
  EXPECT_EQ(run.data->topLine, 0);
  EXPECT_EQ(run.data->presetRowScan, 0);
}

TEST(DocumentViewerTest, DocumentsOutsideTheLimitsAreRefused) {
  // In order: 24 lines, for which the marker's divisor lineCount - 24 would be zero; 204 lines; a
  // length that is not a whole number of 160-byte lines; and an empty document. All of them fit in
  // 16 bits, so the cast leaves them unchanged.
  for (int length : {160 * 24, 160 * 204, 160 * 65 + 80, 0}) {
    ScreenRun run("");
    run.data->documentRef = {static_cast<std::uint16_t>(length), kIntroductionDocument.documentOffset};
    EXPECT_THROW(viewDocument(run.pc, *run.data), ProgrammingError) << length;
  }
}

}  // namespace
}  // namespace jub
