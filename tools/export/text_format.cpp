/*
 * Writes cells as plain text, one line a row, each ended by a newline; an incomplete last row is
 * dropped.
 */
#include "container/blocks.h"
#include "tools/export/export_items.h"
#include "tools/export/block_files.h"

namespace jub::exporter {

std::string textOf(std::span<const std::uint8_t> cells) {
  std::string out;
  const int rows = static_cast<int>(cells.size() / kRowBytes);
  for (int r = 0; r < rows; ++r) out += rowText(cells, r) + "\n";
  return out;
}

}  // namespace jub::exporter
