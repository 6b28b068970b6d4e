// The whole export as one file: DIR/issue.zip holds every file DIR holds (but DIR/SHA256SUMS,
// which holds the zip's own sum), by its path in DIR
// below one top folder named after DIR, written with libzip. Two exports of the same issue give
// the same bytes: the entries sorted, each with the same time (1 January 1980, the first a zip
// can say) and permissions (rw-r--r--), whatever the files' own.
#pragma once

#include <filesystem>
#include <string>

namespace jub::exporter {

// Writes folder/name holding every regular file below folder (but itself, folder/SHA256SUMS and
// the marker of a folder being written) as top/PATH. Throws ExportError.
void writeZipOf(const std::filesystem::path& folder, const std::string& name, const std::string& top);

}  // namespace jub::exporter
