/*
 * Shows one document in text memory and scrolls it by single scan lines, under keys or by itself.
 * Row 0 of text memory is kept for the status bar and the document follows from row 1; the start
 * address picks the row at the top, the preset row scan the line within it, and the line compare
 * restarts the display at row 0 lower down. viewDocument checks the document, sets up the screen,
 * repeats passes until one returns Leave, then goes back to mode 3. The passes share their state
 * through DataArea, which enter must set first.
 */
#include "program/screens/document_viewer.h"

#include <algorithm>
#include <string>

#include "program/container_file.h"
#include "program/display/fader.h"
#include "program/display/registers.h"
#include "program/display/timing.h"
#include "platform/errors.h"
#include "platform/ports.h"
#include "platform/scan_codes.h"
#include "platform/vga_raster.h"
#include "program/screens/screen_steps.h"

namespace jub {

namespace {

constexpr std::array<std::uint8_t, kRowBytes> makeStatusBarTemplate() {
  std::array<std::uint8_t, kRowBytes> t{};
  auto cell = [&](int col, std::uint8_t ch, std::uint8_t attr) {
    t[col * 2] = ch;
    t[col * 2 + 1] = attr;
  };
  cell(0, 0xFA, 0x01);
  cell(1, 0xF9, 0x09);
  cell(2, 0xFE, 0x03);
  cell(3, 0x5B, 0x0B);
  for (int col = 4; col <= 74; ++col) cell(col, 0xC4, 0x08);
  cell(75, 0x5D, 0x0B);
  cell(76, 0xFE, 0x03);
  cell(77, 0xF9, 0x09);
  cell(78, 0xFA, 0x01);
  cell(79, 0x20, 0x00);
  return t;
}

constexpr int kFirstMarkerColumn = 4;
constexpr int kLastMarkerColumn = 74;

enum class Step { Continue, Leave };

// A line step is written on the first visible scan line after a retrace, all three registers
// together, so the next frame takes the new start address and row scan at once.
void writeLineStep(Pc& pc, const DataArea& data) {
  // Counted in cells, not bytes, and one row further on because row 0 is the status bar: topLine 3
  // gives 320, written as 01h and 40h.
  const auto start = static_cast<std::uint16_t>(80 * (data.topLine + 1));
  waitLineStepMoment(pc);
  writeCrtc(pc, kCrtcPresetRowScan, data.presetRowScan);
  writeCrtc(pc, kCrtcStartHigh, static_cast<std::uint8_t>(start >> 8));
  writeCrtc(pc, kCrtcStartLow, static_cast<std::uint8_t>(start & 0xFF));
}

// Leave comes only from auto-scroll at the last top line; under keys the same limit just stops the
// movement.
Step scrollDown(Pc& pc, DataArea& data) {
  if (static_cast<std::int16_t>(data.topLine) >= static_cast<std::int16_t>(lastTopLineIndex(data.lineCount))) {
    return data.autoScroll != 0 ? Step::Leave : Step::Continue;
  }
  ++data.presetRowScan;
  if (data.presetRowScan < 16) {
    waitWhileRetrace(pc);
    writeCrtc(pc, kCrtcPresetRowScan, data.presetRowScan);
  } else {
    data.presetRowScan = 0;
    ++data.topLine;
    writeLineStep(pc, data);
  }
  return Step::Continue;
}

void scrollUp(Pc& pc, DataArea& data) {
  if (data.presetRowScan >= 1) {
    --data.presetRowScan;
    waitWhileRetrace(pc);
    writeCrtc(pc, kCrtcPresetRowScan, data.presetRowScan);
  } else if (data.topLine > 0) {
    data.presetRowScan = 15;
    --data.topLine;
    writeLineStep(pc, data);
  }
}

// The upper limit keeps the document inside text memory: 203 rows and the status bar take 32,640
// of its 32,768 bytes. It also lets the row count fit the 8-bit lineCount.
void checkDocument(const DocumentRef& ref) {
  const int lines = ref.documentLength / kRowBytes;
  if (ref.documentLength % kRowBytes != 0 || lines < kMinDocumentLines || lines > kMaxDocumentLines) {
    throw ProgrammingError("document of " + std::to_string(ref.documentLength) +
                           " bytes at offset " + std::to_string(ref.documentOffset) +
                           ": the viewer shows whole lines of 160 bytes, 25 to 203 of them");
  }
}

void enter(Pc& pc, DataArea& data) {
  data.topLine = 0;
  data.presetRowScan = 2;
  data.lineCount = static_cast<std::uint8_t>(data.documentRef.documentLength / kRowBytes);
  openTextScreen(pc);
  waitRetraceStart(pc);
  setLineCompare(pc, kSplitLine);
  writeCrtc(pc, kCrtcStartHigh, 0x00);
  writeCrtc(pc, kCrtcStartLow, 0x50);
  waitRetraceStart(pc);
  if (data.autoScroll == 0) {
    data.housekeepingFlag = 0;
    pc.writeMemory(Pc::kTextSegment, 0, kStatusBarTemplate);
  } else {
    // Auto-scroll returns from each pass before the status bar is drawn, so it has no need of the
    // short first pass.
    data.housekeepingFlag = 1;
  }
  const auto document = std::span(data.documentBuffer).first(data.documentRef.documentLength);
  readBlock(pc, data, data.documentRef.documentOffset, document);
  pc.writeMemory(Pc::kTextSegment, kRowBytes, document);
  blankPalette(pc);
  data.targetPalette = data.savedPalette;
  writeCrtc(pc, kCrtcPresetRowScan, data.presetRowScan);
  // The fade-in is spread over the passes, one step each, so scrolling already works while the
  // text brightens.
  data.fadeLevel = 0;
  waitRetraceStart(pc);
  delayTicks(pc);
}

// One pass of the loop; Leave when Esc was acted on or auto-scroll reached the end.
Step onePass(Pc& pc, DataArea& data) {
  std::uint8_t key;
  if (data.housekeepingFlag != 0) {
    if (pc.biosKeyWaiting()) pc.biosReadKey();
    data.pacingCount = kStandardPace;
    paceDisplay(pc, data);
    if (data.fadeLevel != 64) {
      data.pacingCount = kStandardPace;
      fadeInStep(pc, data);
    }
    if (data.autoScroll != 0) {
      data.pacingCount = kAutoScrollPace;
      paceDisplay(pc, data);
      return scrollDown(pc, data);
    }
    if (pc.in(kKeyboardStatus) & kKeyboardOutputFull) return Step::Continue;  // the BIOS has not taken the byte yet
    // The byte read here is one the BIOS has already taken, so a key still held counts again on
    // every pass and scrolling goes on until its release code arrives.
    if (pc.in(kKeyboardData) >= kReleaseBit) return Step::Continue;  // a key release
  }
  data.housekeepingFlag = 1;
  drawStatusBar(pc, data);
  key = pc.in(kKeyboardData);
  switch (key) {
    case kScanEsc: return Step::Leave;
    case kScanDown:
    case kScanRight: return scrollDown(pc, data);
    case kScanUp:
    case kScanLeft: scrollUp(pc, data); return Step::Continue;
    default: return Step::Continue;
  }
}

void leave(Pc& pc, DataArea& data) {
  fadeOutScreen(pc, data);
  waitRetraceStart(pc);
  waitRetraceStart(pc);
  pc.setVideoMode(0x03);
  waitRetraceStart(pc);
  if (data.autoScroll == 0) pc.biosReadKey();
  // Cleared on the way out, so a caller must set it again for each document that is to play by
  // itself.
  data.autoScroll = 0;
}

}  // namespace

const std::array<std::uint8_t, kRowBytes> kStatusBarTemplate = makeStatusBarTemplate();
const std::array<std::uint8_t, 10> kPositionMarker = {0xCD, 0x07, 0x29, 0x0F, 0x2A, 0x0F, 0x28, 0x0F, 0xCD, 0x07};

void drawStatusBar(Pc& pc, DataArea& data) {
  pc.writeMemory(Pc::kTextSegment, 0, kStatusBarTemplate);
  data.markerPosition = static_cast<std::uint32_t>(data.topLine) * 69u / static_cast<std::uint32_t>(data.lineCount - kRowsInView);
  for (int cell = 0; cell < 5; ++cell) {
    // Position 0 puts the five cells at columns 2 to 6 and position 69 at 71 to 75; cells outside
    // 4 to 74 are dropped, which keeps the track's end brackets intact.
    const std::int64_t col = static_cast<std::int64_t>(data.markerPosition) + 2 + cell;
    if (col < kFirstMarkerColumn || col > kLastMarkerColumn) continue;
    pc.writeMemory(Pc::kTextSegment, static_cast<std::uint16_t>(col * 2), std::span(kPositionMarker).subspan(cell * 2, 2));
  }
}

void viewDocument(Pc& pc, DataArea& data) {
  // Comes before the first display access, so a refused document leaves the screen as it was.
  checkDocument(data.documentRef);
  enter(pc, data);
  while (onePass(pc, data) == Step::Continue) {
  }
  leave(pc, data);
}

}  // namespace jub
