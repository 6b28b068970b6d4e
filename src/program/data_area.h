// The program's one fixed data area: every field that lives longer than one operation, with
// the width the program gives it. Nothing is allocated while the program runs; the caller of a
// screen fills that screen's input fields just before the call.
#pragma once

#include <array>
#include <cstdint>

#include "container/blocks.h"

namespace jub {

inline constexpr std::size_t kDocumentBufferBytes = 40'004;
inline constexpr int kMaxMenuLevels = 3;

struct DataArea {
  // Palettes and fades.
  Palette savedPalette{};          // the text colours, read from the DAC at the start
  Palette targetPalette{};         // the colours a fade scales: the text colours or a picture's
  std::int16_t fadeLevel = 0;      // 0 (black) to 64 (the full colours)
  std::uint32_t pacingCount = 0;   // how many polls the next pacing wait makes (its low 16 bits)
  std::uint16_t paletteHandle = 0; // the handle a picture's palette is read through

  // The issue file. containerPosition is where the next read of the open handle begins; it
  // lets every read be checked against the layout of the file.
  std::uint16_t containerHandle = 0;
  std::uint32_t containerPosition = 0;

  // Document viewer.
  DocumentRef documentRef;       // the document to show (set by the caller)
  std::uint16_t autoScroll = 0;  // nonzero: the document scrolls by itself to its end, keys ignored
  std::array<std::uint8_t, kDocumentBufferBytes> documentBuffer{};  // the document as read
  std::uint16_t topLine = 0;       // the document row at the top of the view, from 0
  std::uint8_t presetRowScan = 0;  // the scan line of that row at the top (0 to 15)
  // 0 until the first pass of the viewer's loop: gates the pass's housekeeping (taking a waiting
  // key from the BIOS, pacing, the fade-in step, the auto-scroll step, the keyboard checks),
  // which the first pass skips to draw the status bar at once.
  std::uint8_t housekeepingFlag = 0;
  std::uint8_t lineCount = 0;       // the document's rows
  std::uint32_t markerPosition = 0; // the status bar's position marker, 0 to 69 across its track

  // Menu screen.
  MenuLayout menuLayout;         // the bars of the menu shown (set by the caller)
  std::uint8_t menuSelection = 0;  // the highlighted entry, from 1

  // Picture viewer.
  PictureRef pictureRef;                     // the picture to show (set by the caller)
  std::array<std::uint8_t, 256> modeInfo{};  // the VESA mode information block of mode 101h

  // Navigation: the highlighted entry of each active menu level.
  std::array<std::uint8_t, kMaxMenuLevels> levelSelection{};
};

}  // namespace jub
