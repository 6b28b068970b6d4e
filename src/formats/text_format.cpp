/*
 * Decodes text cells row by row, closing each row with a line feed.
 */
#include "formats/text_format.h"

#include "formats/cells.h"

namespace jub {

std::string textOf(std::span<const std::uint8_t> cells) {
  const CellRows rows(cells);
  std::string out;
  for (int r = 0; r < rows.rows(); ++r) out += rowText(rows, r) + "\n";
  return out;
}

}  // namespace jub
