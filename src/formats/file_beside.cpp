#include "formats/file_beside.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace jub {

namespace {

std::filesystem::path folderOf(const std::filesystem::path& target) {
  return target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
}

// The hidden names' starts for target: its own, and the short one for a name too long.
std::string ownPrefix(const std::filesystem::path& target) { return "." + target.filename().string() + ".partial-"; }
// Holds no part of the target's name, so removeStale takes such leftovers of other targets in the
// folder too.
constexpr char kShortPrefix[] = ".jub-partial-";

// The process that made a partial named prefix + PID-XXXXXX, or 0 when the name is not one.
long partialPid(const std::string& name, const std::string& prefix) {
  if (name.rfind(prefix, 0) != 0) return 0;
  const char* digits = name.c_str() + prefix.size();
  long pid = 0;
  const auto [end, ec] = std::from_chars(digits, name.c_str() + name.size(), pid);
  // After the number must come a dash and six characters, 7 in all: with prefix ".a.partial-", the
  // name ".a.partial-812-k3Xq9Z" gives 812.
  return ec == std::errc() && *end == '-' && std::strlen(end) == 7 ? pid : 0;
}

// When process pid started, in seconds since the epoch (to a second: the boot time is kept to
// one); nothing when it cannot be told.
std::optional<double> startedAt(long pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return std::nullopt;
  // Field 22, counted after the command's name in parentheses (which may hold blanks).
  std::istringstream fields(line.substr(line.rfind(')') + 1));
  std::string field;
  for (int i = 3; i <= 22 && fields >> field; ++i) {
    if (i < 22) continue;
    std::ifstream boot("/proc/stat");
    for (std::string key; boot >> key;) {
      unsigned long long btime = 0;
      if (key == "btime" && boot >> btime) return static_cast<double>(btime) + std::stod(field) / static_cast<double>(::sysconf(_SC_CLK_TCK));
    }
  }
  return std::nullopt;
}

}  // namespace

bool FileBeside::writtenByLive(long pid, const std::filesystem::path& partial) {
  if (pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM)) return false;
  struct stat st {};
  const auto started = startedAt(pid);
  if (!started || ::lstat(partial.c_str(), &st) != 0) return true;  // not to be told: kept
  const double written = static_cast<double>(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) / 1e9;
  return *started <= written + 1.0;  // (the start is known to a second)
}

FileBeside::FileBeside(const std::filesystem::path& target) : target_(target) {
  const std::string pid = std::to_string(::getpid()) + "-XXXXXX";
  std::string name = ownPrefix(target) + pid;
  if (name.size() > NAME_MAX) name = kShortPrefix + pid;
  std::string pattern = (folderOf(target) / name).string();
  const int fd = mkstemp(pattern.data());
  // path_ is set only at the end, so a failure here leaves it unset.
  if (fd < 0) return;
  // The mask can be read only by setting it, so the next line puts it back. mkstemp makes the file
  // private to its owner; with mask 022 it becomes 0644, as an ordinary new file would be.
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

std::optional<std::string> FileBeside::notReplaceable(const std::filesystem::path& target) {
  // lstat does not follow links, and neither does rename: a link is replaced itself, not the file
  // it points to. A target that does not exist passes.
  struct stat st {};
  if (::lstat(target.c_str(), &st) != 0 || S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) return std::nullopt;
  return target.string() + " is " + (S_ISDIR(st.st_mode) ? "a folder" : "not a regular file (a device, a FIFO or a socket)") +
         ", which is never replaced; it was kept";
}

bool FileBeside::putInPlace(bool replace, std::string& problem) {
  if (auto kept = notReplaceable(target_)) {
    problem = *kept;
    return false;
  }
  // Without replace, the kernel checks and moves in one step, so a file that appears at the last
  // moment is kept and reported as EEXIST.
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

std::vector<std::filesystem::path> FileBeside::removeStale(const std::filesystem::path& target) {
  std::vector<std::filesystem::path> removed;
  std::error_code ec;
  const std::string own = ownPrefix(target);
  for (const auto& entry : std::filesystem::directory_iterator(folderOf(target), ec)) {
    const std::string name = entry.path().filename().string();
    long pid = partialPid(name, own);
    if (pid == 0) pid = partialPid(name, kShortPrefix);
    if (pid <= 0 || !entry.is_regular_file(ec)) continue;
    if (writtenByLive(pid, entry.path())) continue;  // still being written
    if (std::filesystem::remove(entry.path(), ec)) removed.push_back(entry.path());
  }
  return removed;
}

}  // namespace jub
