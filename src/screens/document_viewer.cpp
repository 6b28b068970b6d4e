/*
 * Scrolls a document by moving the display start over text memory instead of redrawing it.
 * checkDocument guards the arithmetic that follows, enter loads the text and sets the registers,
 * pass runs until it reports Leave, and leave fades out and resets the mode. The position is the
 * pair topLine and presetRowScan in the data area, which the scroll functions change and then
 * write to the CRTC. housekeepingFlag decides whether a pass does its pacing, fading and key
 * filtering before it acts on a key.
 */
#include "screens/document_viewer.h"

#include <algorithm>
#include <string>

#include "container/container_file.h"
#include "display/fader.h"
#include "display/timing.h"
#include "platform/errors.h"
#include "platform/ports.h"
#include "platform/scan_codes.h"
#include "platform/vga_raster.h"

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

void writeRegister(Pc& pc, std::uint8_t index, std::uint8_t value) {
  // One word write sets both ports, index in the low byte and value in the high byte: index 08h
  // with value 2 goes out as 0208h.
  pc.outw(kCrtcIndex, static_cast<std::uint16_t>(value << 8 | index));
}

void waitWhileRetrace(Pc& pc) {
  while (pc.in(kInputStatus) & kStatusVerticalRetrace) {
  }
}

// A line step is written on the first visible scan line after a retrace, all three registers
// together, so the next frame takes the new start address and row scan at once.
void writeLineStep(Pc& pc, const DataArea& d) {
  // The start address counts character cells, not bytes, and the document begins in row 1: topLine
  // 0 gives 80, the 0050h that enter writes.
  const auto start = static_cast<std::uint16_t>(80 * (d.topLine + 1));
  while (!(pc.in(kInputStatus) & kStatusVerticalRetrace)) {
  }
  while (pc.in(kInputStatus) & kStatusDisplayDisabled) {
  }
  writeRegister(pc, kCrtcPresetRowScan, d.presetRowScan);
  writeRegister(pc, kCrtcStartHigh, static_cast<std::uint8_t>(start >> 8));
  writeRegister(pc, kCrtcStartLow, static_cast<std::uint8_t>(start & 0xFF));
}

Step scrollDown(Pc& pc, DataArea& d) {
  // A step is still taken at topLine = lineCount - 24, so the end position is one line further: 65
  // lines give a limit of 41 and scrolling stops at topLine 42, row scan 0.
  if (static_cast<std::int16_t>(d.topLine) > static_cast<std::int16_t>(d.lineCount - 24)) {
    return d.autoScroll != 0 ? Step::Leave : Step::Continue;
  }
  ++d.presetRowScan;
  // A text row has 16 scan lines. From the opening row scan of 2, thirteen steps reach 15 and the
  // fourteenth moves on to the next line with row scan 0.
  if (d.presetRowScan < 16) {
    waitWhileRetrace(pc);
    writeRegister(pc, kCrtcPresetRowScan, d.presetRowScan);
  } else {
    d.presetRowScan = 0;
    ++d.topLine;
    writeLineStep(pc, d);
  }
  return Step::Continue;
}

void scrollUp(Pc& pc, DataArea& d) {
  if (d.presetRowScan >= 1) {
    --d.presetRowScan;
    waitWhileRetrace(pc);
    writeRegister(pc, kCrtcPresetRowScan, d.presetRowScan);
  } else if (d.topLine > 0) {
    d.presetRowScan = 15;
    --d.topLine;
    writeLineStep(pc, d);
  }
}

void checkDocument(const DocumentRef& ref) {
  const int lines = ref.documentLength / kRowBytes;
  // The upper limit keeps the text inside the 32 KB of text memory: row 0 and 203 lines take 204 *
  // 160 = 32,640 bytes, and one more line would pass 32,768. The lower limit keeps lineCount - 24
  // at 1 or more, which drawStatusBar divides by.
  if (ref.documentLength % kRowBytes != 0 || lines < kMinDocumentLines || lines > kMaxDocumentLines) {
    throw ProgrammingError("document of " + std::to_string(ref.documentLength) +
                           " bytes at offset " + std::to_string(ref.documentOffset) +
                           ": the viewer shows whole lines of 160 bytes, 25 to 203 of them");
  }
}

void enter(Pc& pc, DataArea& d) {
  d.topLine = 0;
  d.presetRowScan = 2;
  d.lineCount = static_cast<std::uint8_t>(d.documentRef.documentLength / kRowBytes);
  waitRetraceStart(pc);
  pc.setVideoMode(0x03);
  waitRetraceStart(pc);
  pc.setCursorShape(0x20, 0x00);
  blankPalette(pc);
  waitRetraceStart(pc);
  setLineCompare(pc, kSplitLine);
  writeRegister(pc, kCrtcStartHigh, 0x00);
  writeRegister(pc, kCrtcStartLow, 0x50);
  waitRetraceStart(pc);
  if (d.autoScroll == 0) {
    // With the flag at 0 the first pass skips the pacing and key filters and acts at once on the
    // byte port 60h holds; that pass then sets the flag.
    d.housekeepingFlag = 0;
    pc.writeMemory(Pc::kTextSegment, 0, kStatusBarTemplate);
  } else {
    d.housekeepingFlag = 1;
  }
  const auto document = std::span(d.documentBuffer).first(d.documentRef.documentLength);
  readBlock(pc, d, d.documentRef.documentOffset, document);
  pc.writeMemory(Pc::kTextSegment, kRowBytes, document);
  blankPalette(pc);
  d.targetPalette = d.savedPalette;
  writeRegister(pc, kCrtcPresetRowScan, d.presetRowScan);
  d.fadeLevel = 0;
  waitRetraceStart(pc);
  delayTicks(pc);
}

// One pass of the loop; Leave when Esc was acted on or auto-scroll reached the end.
Step pass(Pc& pc, DataArea& d) {
  std::uint8_t key;
  if (d.housekeepingFlag != 0) {
    // Keys are taken out only to keep the BIOS buffer from filling while a key repeats; the
    // decision comes from the port further down.
    if (pc.biosKeyWaiting()) pc.biosReadKey();
    d.pacingCount = kStandardPace;
    paceDisplay(pc, d);
    // The fade-in advances one step a pass, so scrolling already works while the text is still
    // brightening.
    if (d.fadeLevel != 64) {
      d.pacingCount = kStandardPace;
      fadeInStep(pc, d);
    }
    if (d.autoScroll != 0) {
      d.pacingCount = kAutoScrollPace;
      paceDisplay(pc, d);
      return scrollDown(pc, d);
    }
    if (pc.in(kKeyboardStatus) & kKeyboardOutputFull) return Step::Continue;  // the BIOS has not taken the byte yet
    if (pc.in(kKeyboardData) >= kReleaseBit) return Step::Continue;  // a key release
  }
  d.housekeepingFlag = 1;
  drawStatusBar(pc, d);
  // The port goes on returning its last byte, so a held key scrolls on every pass without waiting
  // for the keyboard's repeat.
  key = pc.in(kKeyboardData);
  switch (key) {
    case kScanEsc: return Step::Leave;
    case kScanDown:
    case kScanRight: return scrollDown(pc, d);
    case kScanUp:
    case kScanLeft: scrollUp(pc, d); return Step::Continue;
    default: return Step::Continue;
  }
}

void leave(Pc& pc, DataArea& d) {
  d.pacingCount = kStandardPace;
  fadeOut(pc, d);
  waitRetraceStart(pc);
  waitRetraceStart(pc);
  pc.setVideoMode(0x03);
  waitRetraceStart(pc);
  // autoScroll must be tested before the next line clears it.
  if (d.autoScroll == 0) pc.biosReadKey();
  d.autoScroll = 0;
}

}  // namespace

const std::array<std::uint8_t, kRowBytes> kStatusBarTemplate = makeStatusBarTemplate();
const std::array<std::uint8_t, 10> kPositionMarker = {0xCD, 0x07, 0x29, 0x0F, 0x2A, 0x0F, 0x28, 0x0F, 0xCD, 0x07};

void drawStatusBar(Pc& pc, DataArea& d) {
  // Rewriting the whole row also wipes the marker from its former place.
  pc.writeMemory(Pc::kTextSegment, 0, kStatusBarTemplate);
  // For 65 lines the divisor is 41: topLine 0 gives 0, topLine 41 gives 69 and the end position 42
  // gives 70.
  d.markerPosition = static_cast<std::uint32_t>(d.topLine) * 69u / static_cast<std::uint32_t>(d.lineCount - 24);
  for (int cell = 0; cell < 5; ++cell) {
    const std::int64_t col = static_cast<std::int64_t>(d.markerPosition) + 2 + cell;
    // Clipping protects the brackets: at position 0 the cells fall on columns 2 to 6 and only 4 to
    // 6 are drawn; at 69 they fall on 71 to 75 and the last is dropped.
    if (col < kFirstMarkerColumn || col > kLastMarkerColumn) continue;
    pc.writeMemory(Pc::kTextSegment, static_cast<std::uint16_t>(col * 2), std::span(kPositionMarker).subspan(cell * 2, 2));
  }
}

void viewDocument(Pc& pc, DataArea& data) {
  checkDocument(data.documentRef);
  enter(pc, data);
  while (pass(pc, data) == Step::Continue) {
  }
  leave(pc, data);
}

}  // namespace jub
