#include "tools/export/zip_archive.h"

#include <zip.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tools/export/export_error.h"
#include "tools/export/export_folder.h"

namespace jub::exporter {

void writeZipOf(const std::filesystem::path& folder, const std::string& name) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const auto file = entry.path().filename();
    if (entry.is_regular_file() && file != name && file != kPartialMarker) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());  // the same order every time
  const std::filesystem::path target = folder / name;
  int error = 0;
  zip_t* archive = zip_open(target.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
  if (archive == nullptr) throw ExportError("cannot write " + target.string());
  const auto fail = [&](const std::string& what) {
    zip_discard(archive);
    throw ExportError("cannot write " + target.string() + ": " + what);
  };
  for (const auto& file : files) {
    zip_source_t* source = zip_source_file(archive, file.c_str(), 0, -1);
    if (source == nullptr) fail(zip_strerror(archive));
    const std::string inside = std::filesystem::relative(file, folder).generic_string();
    if (zip_file_add(archive, inside.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
      zip_source_free(source);
      fail(zip_strerror(archive));
    }
  }
  if (zip_close(archive) != 0) fail(zip_strerror(archive));
}

}  // namespace jub::exporter
