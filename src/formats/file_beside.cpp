#include "formats/file_beside.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace jub {

FileBeside::FileBeside(const std::filesystem::path& target) : target_(target) {
  const auto folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  std::string pattern = (folder / ("." + target.filename().string() + ".partial-XXXXXX")).string();
  const int fd = mkstemp(pattern.data());
  if (fd < 0) return;
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  close(fd);
  path_ = pattern;
}

FileBeside::~FileBeside() {
  std::error_code ignored;
  if (!placed_ && made()) std::filesystem::remove(path_, ignored);
}

bool FileBeside::putInPlace(bool replace, std::string& problem) {
  const int r = replace ? std::rename(path_.c_str(), target_.c_str())
                        : renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE);
  if (r != 0) {
    problem = errno == EEXIST ? target_.string() + " appeared meanwhile; it was kept"
                              : "cannot put " + target_.string() + " in place: " + std::strerror(errno);
    return false;
  }
  placed_ = true;
  return true;
}

}  // namespace jub
