/*
 * Shows a stored menu screen and lets the arrow keys move a highlight bar until Enter or Esc, with
 * the outcome left in menuSelection. The screen is prepared while the palette is black, and the
 * bar is painted only after the fade-in loop ends. During the key loop the layout and selection
 * count from 0, which is the form paintBar needs; the checks before it work on the incoming form,
 * counted from 1.
 */
#include "screens/menu_screen.h"

#include <string>

#include "container/container_file.h"
#include "display/fader.h"
#include "display/timing.h"
#include "platform/errors.h"
#include "platform/ports.h"
#include "platform/scan_codes.h"

namespace jub {

namespace {

void checkLayout(const MenuLayout& l, std::uint8_t selection) {
  // The first five tests rule out zeros, so the later decrements cannot wrap below 0. A bar at
  // column 36 with width 25 ends in column 36 + 25 - 1 = 60.
  const bool fits = l.entryCount >= 1 && l.firstRow >= 1 && l.barColumn >= 1 && l.barWidth >= 1 && l.rowSpacing >= 1 &&
                    l.firstRow + (l.entryCount - 1) * l.rowSpacing <= 25 && l.barColumn + l.barWidth - 1 <= 80;
  if (!fits) {
    throw ProgrammingError("menu layout at offset " + std::to_string(l.screenOffset) +
                           " puts bars outside the 80 x 25 screen or has no entries");
  }
  if (selection < 1 || selection > l.entryCount) {
    throw ProgrammingError("menu selection " + std::to_string(selection) + " outside entries 1 to " +
                           std::to_string(l.entryCount));
  }
}

// Applies the high nibble of code as the background of every cell of the current entry's bar.
void paintBar(Pc& pc, const DataArea& d, std::uint8_t code) {
  const MenuLayout& l = d.menuLayout;
  const int row = l.firstRow + d.menuSelection * l.rowSpacing;
  int offset = row * kRowBytes + l.barColumn * 2 + 1;
  for (int i = 0; i < l.barWidth; ++i, offset += 2) {
    const auto at = static_cast<std::uint16_t>(offset);
    // Only the background nibble changes: code 1Ah over attribute 07h gives 17h, and code 0Ah
    // brings back 07h.
    pc.poke(Pc::kTextSegment, at, static_cast<std::uint8_t>((pc.peek(Pc::kTextSegment, at) & 0x0F) | (code & 0xF0)));
  }
}

}  // namespace

void runMenu(Pc& pc, DataArea& d) {
  checkLayout(d.menuLayout, d.menuSelection);
  waitRetraceStart(pc);
  pc.setVideoMode(0x03);
  waitRetraceStart(pc);
  pc.setCursorShape(0x20, 0x00);
  blankPalette(pc);
  readBlock(pc, d, d.menuLayout.screenOffset, kScreenBytes, {Pc::kTextSegment, 0});
  d.targetPalette = d.savedPalette;
  --d.menuLayout.firstRow;
  --d.menuLayout.barColumn;

  d.fadeLevel = 0;
  for (;;) {
    d.pacingCount = kStandardPace;
    paceDisplay(pc, d);
    // The test sits between the wait and the step, so one more wait follows the step that reaches
    // 64.
    if (d.fadeLevel == 64) break;
    d.pacingCount = kStandardPace;
    fadeInStep(pc, d);
  }

  --d.menuSelection;
  paintBar(pc, d, kHighlightedBarBackground);
  for (bool leaving = false; !leaving;) {
    while (!pc.biosKeyWaiting()) {
    }
    pc.biosReadKey();
    paintBar(pc, d, kPlainBarBackground);
    switch (pc.in(kKeyboardData)) {
      case kScanEsc:
        // 0 is free to mean Esc because Enter adds 1 to a selection counted from 0, giving at
        // least 1.
        d.menuSelection = 0;
        leaving = true;
        break;
      case kScanDown:
      case kScanRight:
        if (d.menuSelection + 1 < d.menuLayout.entryCount) ++d.menuSelection;
        paintBar(pc, d, kHighlightedBarBackground);
        break;
      case kScanUp:
      case kScanLeft:
        // The test stops the selection at the first entry; without it an unsigned 0 would wrap
        // round.
        if (d.menuSelection > 0) --d.menuSelection;
        paintBar(pc, d, kHighlightedBarBackground);
        break;
      case kScanEnter:
        ++d.menuSelection;
        leaving = true;
        break;
      // Other codes leave the selection as it is, so the next arrow key moves on from there.
      default: break;
    }
  }

  d.targetPalette = d.savedPalette;
  d.pacingCount = kStandardPace;
  fadeOut(pc, d);
}

}  // namespace jub
