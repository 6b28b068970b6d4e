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
  Palette savedPalette{};
  Palette targetPalette{};
  std::int16_t fadeLevel = 0;
  std::uint32_t pacingCount = 0;
  std::uint16_t paletteHandle = 0;

  // The issue file. containerPosition is where the next read of the open handle begins; it
  // lets every read be checked against the layout of the file.
  std::uint16_t containerHandle = 0;
  std::uint32_t containerPosition = 0;

  // Document viewer.
  DocumentRef documentRef;
  std::uint16_t autoScroll = 0;
  std::array<std::uint8_t, kDocumentBufferBytes> documentBuffer{};
  std::uint16_t topLine = 0;
  std::uint8_t presetRowScan = 0;
  std::uint8_t housekeepingFlag = 0;
  std::uint8_t lineCount = 0;
  std::uint32_t markerPosition = 0;

  // Menu screen.
  MenuLayout menuLayout;
  std::uint8_t menuSelection = 0;

  // Picture viewer.
  PictureRef pictureRef;
  std::array<std::uint8_t, 256> modeInfo{};

  // Navigation: the highlighted entry of each active menu level.
  std::array<std::uint8_t, kMaxMenuLevels> levelSelection{};
};

}  // namespace jub
