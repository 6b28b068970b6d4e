// The whole export as one file: DIR/issue.zip holds every file DIR holds, by its path in DIR,
// written with libzip.
#pragma once

#include <filesystem>
#include <string>

namespace jub::exporter {

// Writes folder/name holding every regular file below folder (but itself and the marker of a
// folder being written). Throws ExportError.
void writeZipOf(const std::filesystem::path& folder, const std::string& name);

}  // namespace jub::exporter
