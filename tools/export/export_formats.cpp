/*
 * Joins the format table's names into a readable list and finds a format by its exact name, with
 * null for an unknown one.
 */
#include "tools/export/export_formats.h"

namespace jub::exporter {

std::string formatNames() {
  std::string names;
  for (std::size_t i = 0; i < kExportFormats.size(); ++i) {
    if (i > 0) names += i + 1 == kExportFormats.size() ? " and " : ", ";
    names += kExportFormats[i].name;
  }
  return names;
}

const ExportFormat* findFormat(std::string_view name) {
  for (const ExportFormat& f : kExportFormats) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

}  // namespace jub::exporter
