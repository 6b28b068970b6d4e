#include "tools/export/export_items.h"

#include "formats/cp437.h"

namespace jub::exporter {

std::string rowText(std::span<const std::uint8_t> cells, int row, int fromColumn, int columns) {
  return utf8OfCells(cells.subspan(static_cast<std::size_t>(row) * kRowBytes + static_cast<std::size_t>(fromColumn) * 2,
                                   static_cast<std::size_t>(columns) * 2));
}

std::vector<ExportItem> exportItems(std::span<const std::uint8_t> issue) {
  std::vector<ExportItem> items;
  for (Place& p : placesOf(issue)) items.push_back({std::move(p), {}, {}});
  return items;
}

}  // namespace jub::exporter
