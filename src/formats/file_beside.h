// A new file written beside its target under a hidden name, .NAME.partial-PID-XXXXXX (made by
// mkstemp with the permissions a new file gets; .jub-partial-PID-XXXXXX where NAME is too long
// for a name with that around it), and put in its place only when complete, so that a full
// disk, an error or an interrupt never leaves a part of it at the target. Removed with the
// object unless it was put in place; a partial left by a process that was killed is stale
// (writtenByLive says how that is told), and removeStale takes it away.
//   Only a regular file (or a symbolic link, which is replaced, not followed) may be replaced:
// a folder, a device, a FIFO or a socket at the target is kept, and putting in place fails.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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
  // Puts the file at the target: over a regular file there with replace, else only where
  // nothing stands. On failure, problem is one sentence and the file stays to be removed.
  bool putInPlace(bool replace, std::string& problem);

  // One sentence when something stands at target that may not be replaced; nothing when the
  // target is free, a regular file or a link.
  static std::optional<std::string> notReplaceable(const std::filesystem::path& target);
  // Removes the partials beside target whose process has gone; returns what it removed.
  static std::vector<std::filesystem::path> removeStale(const std::filesystem::path& target);
  // Whether partial (a file or folder) may still be being written by process pid: it lives,
  // and it started before partial was last written. A process of that PID that started later
  // is another one (PIDs are used again: in a container every run may be PID 1, this one too).
  static bool writtenByLive(long pid, const std::filesystem::path& partial);

 private:
  std::filesystem::path target_;
  std::filesystem::path path_;
  bool placed_ = false;
};

}  // namespace jub
