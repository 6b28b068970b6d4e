/*
 * Runs a menu on the shared data area: the layout is checked before the display is touched, the
 * stored screen is loaded under a blanked palette and faded in, then a key loop moves the bar.
 * Layout and selection arrive counted from 1 and are lowered to count from 0 for the screen
 * arithmetic; Enter raises the selection again. paintBar expects the lowered values, so it must
 * not run before both conversions.
 */
#include "program/screens/menu_screen.h"

#include <string>

#include "program/container_file.h"
#include "program/display/fader.h"
#include "program/display/registers.h"
#include "program/display/timing.h"
#include "platform/errors.h"
#include "platform/ports.h"
#include "platform/scan_codes.h"
#include "program/screens/screen_steps.h"

namespace jub {

namespace {

void checkLayout(const MenuLayout& l, std::uint8_t selection) {
  // Both limits count from 1 and are inclusive: 6 entries from row 9 with spacing 2 end in row 9 +
  // 5 * 2 = 19.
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
void paintBar(Pc& pc, const DataArea& data, std::uint8_t code) {
  const MenuLayout& l = data.menuLayout;
  const int row = l.firstRow + data.menuSelection * l.rowSpacing;
  // The + 1 selects the attribute byte behind the character. With first row 8, column 19, spacing
  // 2 and selection 2, the row is 12 and the offset 12 * 160 + 38 + 1 = 1959.
  int offset = row * kRowBytes + l.barColumn * 2 + 1;
  for (int i = 0; i < l.barWidth; ++i, offset += 2) {
    const auto at = static_cast<std::uint16_t>(offset);
    pc.poke(Pc::kTextSegment, at, barAttribute(pc.peek(Pc::kTextSegment, at), code));
  }
}

}  // namespace

void runMenu(Pc& pc, DataArea& data) {
  checkLayout(data.menuLayout, data.menuSelection);
  openTextScreen(pc);
  readBlock(pc, data, data.menuLayout.screenOffset, kScreenBytes, {Pc::kTextSegment, 0});
  data.targetPalette = data.savedPalette;
  // This lowers the stored layout itself, so it must be set again before another call.
  --data.menuLayout.firstRow;
  --data.menuLayout.barColumn;

  data.fadeLevel = 0;
  for (;;) {
    data.pacingCount = kStandardPace;
    paceDisplay(pc, data);
    if (data.fadeLevel == 64) break;
    data.pacingCount = kStandardPace;
    fadeInStep(pc, data);
  }

  --data.menuSelection;
  paintBar(pc, data, kHighlightedBarBackground);
  for (bool leaving = false; !leaving;) {
    while (!pc.biosKeyWaiting()) pc.passAccesses(pc.keyChecksAhead(), Pc::kBiosCallNs);
    pc.biosReadKey();
    // The old bar is removed before the switch, while menuSelection still names its entry.
    paintBar(pc, data, kPlainBarBackground);
    switch (pc.in(kKeyboardData)) {
      case kScanEsc:
        data.menuSelection = 0;
        leaving = true;
        break;
      case kScanDown:
      case kScanRight:
        // With 6 entries the selection stops at 5, since 5 + 1 < 6 fails; the bar is then
        // repainted in place.
        if (data.menuSelection + 1 < data.menuLayout.entryCount) ++data.menuSelection;
        paintBar(pc, data, kHighlightedBarBackground);
        break;
      case kScanUp:
      case kScanLeft:
        if (data.menuSelection > 0) --data.menuSelection;
        paintBar(pc, data, kHighlightedBarBackground);
        break;
      case kScanEnter:
        ++data.menuSelection;
        leaving = true;
        break;
      default: break;
    }
  }

  data.targetPalette = data.savedPalette;
  fadeOutScreen(pc, data);
}

}  // namespace jub
