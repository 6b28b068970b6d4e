/*
 * Moves each place of the issue into an item whose file lists start empty.
 */
#include "tools/export/export_items.h"


namespace jub::exporter {

std::vector<ExportItem> exportItems(std::span<const std::uint8_t> issue) {
  std::vector<ExportItem> items;
  for (Place& p : placesOf(issue)) items.push_back({std::move(p), {}, {}});
  return items;
}

}  // namespace jub::exporter
