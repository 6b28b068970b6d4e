/*
 * Collects a folder's files into a sorted list, then adds each to a new libzip archive with a
 * fixed time and mode. libzip reads the added files only when zip_close writes the archive, so
 * they must stay in place and unchanged until then. A libzip failure after the opening goes
 * through one exit, which discards the archive and throws.
 */
#include "tools/export/zip_archive.h"

#include <zip.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tools/export/export_error.h"
#include "tools/export/export_folder.h"

namespace jub::exporter {

namespace {

constexpr zip_uint16_t kDosTime = 0;                      // 00:00:00
// Years since 1980 from bit 9, the month from bit 5, the day below: 0, 1 and 1 pack to 33.
constexpr zip_uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;  // 1980-01-01
constexpr zip_uint32_t kUnixPermissions = 0100644u << 16;   // a regular file, rw-r--r--

}  // namespace

void writeZipOf(const std::filesystem::path& folder, const std::string& name, const std::string& top) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const auto file = entry.path().filename();
    // SHA256SUMS is compared by its whole path, so that html/SHA256SUMS still goes in.
    if (entry.is_regular_file() && file != name && file != kPartialMarker && entry.path() != folder / "SHA256SUMS") files.push_back(entry.path());
  }
  // The same order every time: by the names as the zip holds them.
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.generic_string() < b.generic_string(); });
  const std::filesystem::path target = folder / name;
  int error = 0;
  zip_t* archive = zip_open(target.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
  if (archive == nullptr) throw ExportError("cannot write " + target.string());
  // what is a string of its own, made before zip_discard frees the archive that held the message.
  const auto fail = [&](const std::string& what) {
    zip_discard(archive);
    throw ExportError("cannot write " + target.string() + ": " + what);
  };
  for (const auto& file : files) {
    zip_source_t* source = zip_source_file(archive, file.c_str(), 0, -1);
    if (source == nullptr) fail(zip_strerror(archive));
    const std::string inside = top + "/" + std::filesystem::relative(file, folder).generic_string();
    const zip_int64_t index = zip_file_add(archive, inside.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      // The archive owns a source only once the add succeeds; until then it is freed here.
      zip_source_free(source);
      fail(zip_strerror(archive));
    }
    const auto at = static_cast<zip_uint64_t>(index);
    if (zip_file_set_dostime(archive, at, kDosTime, kDosDate, 0) != 0 ||
        zip_file_set_external_attributes(archive, at, 0, ZIP_OPSYS_UNIX, kUnixPermissions) != 0) {
      fail(zip_strerror(archive));
    }
  }
  // A failed zip_close leaves the archive open, so fail can still read its error and discard it.
  if (zip_close(archive) != 0) fail(zip_strerror(archive));
}

}  // namespace jub::exporter
