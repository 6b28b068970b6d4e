#include "tools/export/export_items.h"

#include "platform/cp437.h"

namespace jub::exporter {

std::string rowText(std::span<const std::uint8_t> cells, int row, int fromColumn, int columns) {
  std::string out;
  int lastNonBlank = 0;
  for (int col = fromColumn; col < fromColumn + columns; ++col) {
    const std::uint8_t ch = cells[static_cast<std::size_t>(row) * kRowBytes + col * 2];
    appendUtf8(out, unicodeForCp437(ch));
    if (ch != 0x20 && ch != 0x00) lastNonBlank = static_cast<int>(out.size());
  }
  out.resize(static_cast<std::size_t>(lastNonBlank));
  return out;
}

std::vector<ExportItem> exportItems(std::span<const std::uint8_t> issue) {
  std::vector<ExportItem> items;
  for (Place& p : placesOf(issue)) items.push_back({std::move(p), {}, {}});
  return items;
}

}  // namespace jub::exporter
