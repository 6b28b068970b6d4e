// Turns display memory into a frame as the monitor shows it.
// Text (720 x 400): 80 cells of 9 dots by 16 scan lines. Scan line s shows, above the split,
// cell row (s + preset row scan) / 16 from the start address on; from line compare + 1 on the
// address and the row scan restart at 0. Characters C0h to DFh repeat their eighth column into
// the ninth. Attribute bit 7 blinks (off: the glyph is drawn in the background colour); the
// cursor fills its scan lines in the foreground colour while its blink phase is on.
// Graphics (640 x 480): display memory byte n is pixel (n mod 640, n div 640).
// A text frame drawn again after only cells were written or the text moved (start address,
// preset row scan, line compare) takes every line whose row was not written from the line of the
// frame before that showed the same row and scan line: a scroll keeps the lines still on screen
// and draws only those that came into view. The lines that shift alike (the text above a status
// bar) are not moved: the picture slides in its buffer (PixelStore::slide), and only the
// others (the bar) are moved back into place.
// Colours go through the DAC, and cells come from text memory, as they stood when each line
// was drawn.
#pragma once

#include <cstdint>
#include <span>

#include "platform/frame.h"
#include "platform/vga_dac.h"

namespace jub {

// A byte of text memory written while the frame was being drawn, during scan line `line`; it
// shows from the next line on.
struct TextWrite {
  int line;
  std::uint16_t offset;
  std::uint8_t value;
};

// Where the text a frame shows lay: the latched start address, preset row scan and line compare.
struct TextLayout {
  std::uint16_t startAddress = 0;
  std::uint8_t presetRowScan = 0;
  std::uint16_t lineCompare = 0x3FF;
};

struct TextScanout {
  std::span<const std::uint8_t> memory;  // 32 KB of text memory as the frame began
  std::span<const TextWrite> writes;     // in the order made
  TextLayout layout;
  bool cursorEnabled = false;
  std::uint16_t cursorLocation = 0;
  int cursorStart = 0;
  int cursorEnd = 0;
  bool cursorPhaseOn = true;
  bool blinkPhaseOn = true;
  // When not empty: one bit a cell (cell n is bit n % 64 of word n / 64). Only the scan lines
  // that show a marked cell, or that the frame as last drawn (laid out as drawnWith) did not
  // show, are drawn; the others are taken from that frame, which the caller vouches for (the
  // same cursor registers, colours and phases, other cells unwritten).
  std::span<const std::uint64_t> redrawCells;
  TextLayout drawnWith;
};

// What the frame depended on besides memory and registers: when neither is true, the next
// frame differs only if something was written.
struct RenderDependencies {
  bool blinkingCell = false;
  bool cursor = false;
  // The lines [changedFirst, changedEnd) of the frame that may differ from what it held before
  // (lines drawn again are compared; lines moved count as changed); every line of a drawing
  // from scratch. None: the frame is as it was.
  int changedFirst = 0, changedEnd = 0;
  bool pixelsChanged() const { return changedEnd > changedFirst; }
};

RenderDependencies renderText(const TextScanout& scanout, const VgaDac& dac, Frame& out);
void renderGraphics(std::span<const std::uint8_t> displayMemory, const VgaDac& dac, Frame& out);

}  // namespace jub
