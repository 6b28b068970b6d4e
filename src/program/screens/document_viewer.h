// The document viewer: one document of the issue, copied once into text memory from row 1 on
// and scrolled one scan line at a time by the preset row scan (08h) and start address
// (0Ch/0Dh), under a status bar held in the bottom row by the split screen (line compare 384),
// which shows text memory row 0.
// Input, from the data area: documentRef, autoScroll (0 normal, 1 auto-scroll).
//   Normal mode: Down/Right scroll down, Up/Left up, one scan line a pass while the key is
//   down (judged by port 60h, only while 64h bit 0 is clear); Esc leaves; one key is taken from
//   the BIOS buffer after the fade-out.
//   Auto-scroll: no status bar, every key ignored, one scan line every pass with another 4200
//   polls, from the opening position to the end; then it leaves without waiting for a key.
// On return: text mode 3 as the BIOS sets it, autoScroll 0.
// A document must be whole lines, 25 to 203 of them; anything else is a programming error.
#pragma once

#include <array>
#include <cstdint>

#include "program/data_area.h"
#include "platform/pc.h"

namespace jub {

inline constexpr std::uint16_t kSplitLine = 384;
inline constexpr int kMinDocumentLines = 25;
inline constexpr int kMaxDocumentLines = 203;
// The document's rows in view above the status bar (one more shows in part while a scan line
// step is under way), and the highest topLine (counted from 0) the view scrolls down to: the
// view stops once its top row is no further than kRowsInView rows from the end.
inline constexpr int kRowsInView = 24;
inline constexpr int lastTopLineIndex(int lines) { return lines - (kRowsInView - 1); }

// The bottom row: decorations, brackets at columns 3 and 75, a line between them.
extern const std::array<std::uint8_t, kRowBytes> kStatusBarTemplate;
// The five cells of the position marker; cell 3 stands at column markerPosition + 4.
extern const std::array<std::uint8_t, 10> kPositionMarker;

void viewDocument(Pc& pc, DataArea& data);

// Row 0 := the template, then the marker for topLine, clipped to columns 4 to 74.
void drawStatusBar(Pc& pc, DataArea& data);

}  // namespace jub
