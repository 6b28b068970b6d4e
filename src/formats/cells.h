// Text cells, as text memory, a document and a menu screen hold them: rows of 80 cells, two
// bytes a cell (the code, a code page 437 character, then the attribute: foreground in bits
// 0 to 3, background in 4 to 6, blink in 7), top row first; a screen is 25 rows. Every reader
// of cells outside the program goes through CellRows, never through byte offsets of its own.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace jub {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;
inline constexpr int kCellBytes = 2;
inline constexpr int kRowBytes = kColumns * kCellBytes;

struct Cell {
  std::uint8_t code = 0;
  std::uint8_t attribute = 0;
};

// A view of rows of cells; a last row cut short is no row.
class CellRows {
 public:
  explicit CellRows(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  int rows() const { return static_cast<int>(bytes_.size() / kRowBytes); }
  // Row and column from 0, inside the rows.
  Cell at(int row, int column) const {
    const std::size_t i = static_cast<std::size_t>(row) * kRowBytes + static_cast<std::size_t>(column) * kCellBytes;
    return {bytes_[i], bytes_[i + 1]};
  }
  // columns cells of row from fromColumn on, clipped to the row; none for a row outside.
  std::span<const std::uint8_t> run(int row, int fromColumn = 0, int columns = kColumns) const {
    if (row < 0 || row >= rows()) return {};
    const int from = std::clamp(fromColumn, 0, kColumns);
    const int to = std::clamp(fromColumn + columns, from, kColumns);
    return bytes_.subspan(static_cast<std::size_t>(row) * kRowBytes + static_cast<std::size_t>(from) * kCellBytes,
                          static_cast<std::size_t>(to - from) * kCellBytes);
  }
  std::span<const std::uint8_t> bytes() const { return bytes_; }

 private:
  std::span<const std::uint8_t> bytes_;
};

// The cell of a row in text memory or a block: its first byte.
constexpr std::size_t cellOffset(int row, int column) {
  return static_cast<std::size_t>(row) * kRowBytes + static_cast<std::size_t>(column) * kCellBytes;
}

// Codes that draw nothing: 00h, the blank and FFh.
constexpr bool isBlank(std::uint8_t code) { return code == 0x20 || code == 0x00 || code == 0xFF; }
// Codes that draw a frame rather than words: box drawing (B3h-DAh), shades and blocks (B0h-B2h,
// DBh-DFh), and the square that fills a banner (FEh).
constexpr bool isFrame(std::uint8_t code) { return (code >= 0xB0 && code <= 0xDF) || code == 0xFE; }
// Decoration: a blank, a frame, or the glyph of a control code (01h-1Fh, 7Fh).
constexpr bool isDecoration(std::uint8_t code) { return isBlank(code) || isFrame(code) || code < 0x20 || code == 0x7F; }

// A stretch of a row as Unicode (UTF-8), without the blanks that end it; empty outside.
std::string rowText(const CellRows& cells, int row, int fromColumn = 0, int columns = kColumns);

// The words of a stretch of a row: each decoration cell a blank, every letter kept, trimmed
// at both ends. A heading, a title or a menu label without the frame and shading around it.
std::string wordsOf(const CellRows& cells, int row, int fromColumn = 0, int columns = kColumns);

}  // namespace jub
