// The issue file and its blocks.
// Layout: a 512-byte MZ header, the 49,561-byte load image, then 83 content blocks back to
// back from byte 50,073 to the end of the file at 3,652,985, with no index of their own.
// Block formats:
//   document     rows of 80 text cells (character, attribute), 160 bytes a row, no header
//   menu screen  exactly 4,000 bytes: a whole 80 x 25 text screen, top row first
//   pixels       exactly 307,200 bytes: 480 rows of 640 one-byte palette indices
//   palette      exactly 768 bytes: 256 entries of red, green, blue, each 0 to 63
#pragma once

#include <array>
#include <cstdint>

#include "formats/cells.h"

namespace jub {

inline constexpr char kContainerName[] = "JUB.EXE";
inline constexpr std::uint32_t kHeaderBytes = 512;
inline constexpr std::uint32_t kContentStart = 50'073;
inline constexpr std::uint32_t kContainerSize = 3'652'985;
inline constexpr std::uint16_t kMzPages = 98;
inline constexpr std::uint16_t kMzLastPageBytes = 409;

// The fields of the MZ header that an issue fixes, read from the file's first 10 bytes.
struct MzHeader {
  bool signature = false;            // "MZ"
  unsigned lastPageBytes = 0;        // bytes used in the last 512-byte page; 0: a full page
  unsigned pages = 0;                // 512-byte pages of the executable part
  unsigned headerParagraphs = 0;     // the header's size in 16-byte paragraphs

  static constexpr std::size_t kBytes = 10;
  static constexpr MzHeader of(const std::uint8_t* b) {
    return {b[0] == 'M' && b[1] == 'Z', static_cast<unsigned>(b[2] | b[3] << 8), static_cast<unsigned>(b[4] | b[5] << 8),
            static_cast<unsigned>(b[8] | b[9] << 8)};
  }
  // The bytes the size fields count, by the MZ rule.
  constexpr std::uint64_t countedBytes() const {
    return pages == 0 ? 0 : (pages - 1) * 512ull + (lastPageBytes == 0 ? 512 : lastPageBytes);
  }
  constexpr bool sizesAreTheIssues() const { return lastPageBytes == kMzLastPageBytes && pages == kMzPages; }
  constexpr bool paragraphsAreTheIssues() const { return headerParagraphs * 16 == kHeaderBytes; }
};

inline constexpr std::uint16_t kScreenBytes = kRows * kRowBytes;
inline constexpr std::uint32_t kPixelBytes = 307'200;
inline constexpr std::uint16_t kPaletteBytes = 768;

using Palette = std::array<std::uint8_t, kPaletteBytes>;

struct DocumentRef {
  std::uint16_t documentLength = 0;  // bytes, a multiple of 160
  std::uint32_t documentOffset = 0;
  bool operator==(const DocumentRef&) const = default;
};

struct PictureRef {
  std::uint32_t pixelOffset = 0;
  std::uint32_t paletteOffset = 0;
  bool operator==(const PictureRef&) const = default;
};

// Where a menu's screen lies and where its bars are; rows and columns counted from 1.
struct MenuLayout {
  std::uint32_t screenOffset = 0;
  std::uint8_t entryCount = 0;
  std::uint8_t firstRow = 0;
  std::uint8_t barColumn = 0;
  std::uint16_t barWidth = 0;
  std::uint16_t rowSpacing = 0;
  bool operator==(const MenuLayout&) const = default;
};

// The byte offset in a text screen of the first cell of entry k's bar (entries from 1).
constexpr std::uint16_t barCellOffset(const MenuLayout& l, int k) {
  return static_cast<std::uint16_t>(cellOffset(l.firstRow - 1 + (k - 1) * l.rowSpacing, l.barColumn - 1));
}

// The same cell as a row and column of the screen, from 0.
struct ScreenCell {
  int row;
  int column;
};
constexpr ScreenCell barCell(const MenuLayout& l, int k) {
  return {l.firstRow - 1 + (k - 1) * l.rowSpacing, l.barColumn - 1};
}

}  // namespace jub
