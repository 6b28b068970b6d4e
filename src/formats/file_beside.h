// A new file written beside its target under a hidden name (.NAME.partial-XXXXXX, made by
// mkstemp with the permissions a new file gets) and put in its place only when complete, so
// that a full disk, an error or an interrupt never leaves a part of it at the target. Removed
// with the object unless it was put in place.
#pragma once

#include <filesystem>
#include <string>

namespace jub {

class FileBeside {
 public:
  explicit FileBeside(const std::filesystem::path& target);
  ~FileBeside();
  FileBeside(const FileBeside&) = delete;
  FileBeside& operator=(const FileBeside&) = delete;

  // False when no file could be made beside the target (errno says why).
  bool made() const { return !path_.empty(); }
  const std::filesystem::path& path() const { return path_; }
  // Puts the file at the target: over whatever stands there with replace, else only where
  // nothing does. On failure, problem is one sentence and the file stays to be removed.
  bool putInPlace(bool replace, std::string& problem);

 private:
  std::filesystem::path target_;
  std::filesystem::path path_;
  bool placed_ = false;
};

}  // namespace jub
