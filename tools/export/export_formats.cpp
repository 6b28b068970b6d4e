/*
 * Reads the kExportFormats table for its names and for one row by name.
 */
#include "tools/export/export_formats.h"

#include <string>
#include <vector>

#include "platform/ascii.h"

namespace jub::exporter {

std::string formatNames() {
  std::vector<std::string> names;
  for (const ExportFormat& f : kExportFormats) names.push_back(std::string(f.name));
  return listed(names, " and ");
}

const ExportFormat* findFormat(std::string_view name) {
  for (const ExportFormat& f : kExportFormats) {
    if (f.name == name) return &f;
  }
  // Null for an unknown name; matching is exact, case included.
  return nullptr;
}

}  // namespace jub::exporter
