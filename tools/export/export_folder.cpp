/*
 * Builds an export beside its target and moves it in with renames, which need both on one file
 * system. The constructor makes the folder and its marker, the caller fills path(), and place()
 * drops the marker and renames the folder to the target. Only a successful rename sets placed_,
 * and the destructor deletes path_ whenever it is unset. removeStalePartials reads the same marker
 * to find folders whose process ended before its destructor ran.
 */
#include "tools/export/export_folder.h"

#include "formats/file_beside.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

#include "tools/export/export_error.h"

namespace jub::exporter {

namespace {

constexpr const char* kMarker = kPartialMarker;
constexpr std::size_t kNameMax = 255;

// A bare name such as new has an empty parent path, which could not be listed as a folder, so it
// becomes the current one.
std::filesystem::path folderOf(const std::filesystem::path& target) {
  return target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
}

// A new, empty folder beside target, named after it where the name fits.
std::filesystem::path makeBeside(const std::filesystem::path& target, const std::string& kind) {
  const std::string name = target.filename().string();
  // For kind partial the hidden name is 16 bytes longer than name, so a name of up to 239 bytes
  // fits within 255; a longer one gets the .jub- form.
  const std::string hidden = "." + name + "." + kind + "-XXXXXX";
  std::string pattern = (folderOf(target) / (hidden.size() <= kNameMax ? hidden : ".jub-" + kind + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw ExportError("cannot make a folder beside " + target.string() + ": " + std::strerror(errno));
  }
  return pattern;
}

// symlink_status does not follow links, so a dangling link counts as standing, and so does a path
// that cannot be looked up.
bool standsAt(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::symlink_status(p, ec).type() != std::filesystem::file_type::not_found;
}

}  // namespace

void holdForTest(const char* moment) {
  const char* folder = std::getenv("JUB_TEST_HOLD_FOLDER");
  if (folder == nullptr || *folder == '\0') return;
  const std::filesystem::path at(folder);
  std::ofstream(at / (std::string(moment) + ".ready")).put('\n');
  for (int i = 0; i < 6000 && !std::filesystem::exists(at / (std::string(moment) + ".go")); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// With its slash kept, new/ would have an empty filename() and the partial folder would land
// inside new; a lone / stays.
std::filesystem::path exportTarget(const std::string& given) {
  std::string s = given;
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

ExportFolder::ExportFolder(const std::filesystem::path& target) : target_(target), path_(makeBeside(target, "partial")) {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::chmod(path_.c_str(), 0777 & ~mask);  // mkdtemp gives 0700; a web server may have to read it
  std::ofstream(path_ / kMarker) << ::getpid() << "\n" << target.filename().string() << "\n";
}

ExportFolder::~ExportFolder() {
  std::error_code ec;
  if (!placed_) std::filesystem::remove_all(path_, ec);
}

std::optional<std::string> ExportFolder::place(bool replace) {
  std::error_code ec;
  std::filesystem::remove(path_ / kMarker, ec);
  holdForTest("before-placing");
  const auto into = [&]() {
    // RENAME_NOREPLACE checks and moves in one step, so a target that appears after standsAt is
    // refused, not overwritten.
    return ::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) == 0;
  };
  if (!replace || !standsAt(target_)) {
    if (into()) {
      placed_ = true;
      return std::nullopt;
    }
    if (errno == EEXIST || errno == ENOTEMPTY) {
      return target_.string() + " appeared while exporting; it was kept, and the export was removed";
    }
    return "cannot put the export at " + target_.string() + ": " + std::strerror(errno) + "; it was removed";
  }
  // Replacing: what stands there moves aside, and comes back if the new folder cannot go in.
  const std::filesystem::path aside = makeBeside(target_, "old");
  // Only the unique name is wanted: a file or link at the target could not be renamed onto a
  // folder.
  std::filesystem::remove(aside, ec);
  if (std::rename(target_.c_str(), aside.c_str()) != 0) {
    return "cannot move " + target_.string() + " aside: " + std::strerror(errno) + "; it was kept, and the export was removed";
  }
  holdForTest("after-moving-aside");
  if (into()) {
    placed_ = true;
    std::filesystem::remove_all(aside, ec);
    return std::nullopt;
  }
  // Taken now, since the next rename may change errno.
  const std::string why = std::strerror(errno);
  if (::renameat2(AT_FDCWD, aside.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) == 0) {
    return "cannot put the export at " + target_.string() + " (" + why + "); " + target_.string() +
           " was put back as it was, and the export was removed";
  }
  return "cannot put the export at " + target_.string() + " (" + why + "), and something else took its place; " +
         "what stood there before is kept as " + aside.string() + ", and the export was removed";
}

void removeStalePartials(const std::filesystem::path& target) {
  std::error_code ec;
  const std::string name = target.filename().string();
  for (const auto& entry : std::filesystem::directory_iterator(folderOf(target), ec)) {
    const std::string entryName = entry.path().filename().string();
    if (entryName.rfind("." + name + ".partial-", 0) != 0 && entryName.rfind(".jub-partial-", 0) != 0) continue;
    std::ifstream marker(entry.path() / kMarker);
    long pid = 0;
    std::string markedName;
    // The .jub-partial- prefix is shared by all long names, so the marker's name decides; a folder
    // without a readable marker is left alone.
    if (!(marker >> pid) || !(marker >> std::ws && std::getline(marker, markedName)) || markedName != name) continue;
    if (FileBeside::writtenByLive(pid, entry.path() / kMarker)) continue;  // still being written
    std::filesystem::remove_all(entry.path(), ec);
  }
}

}  // namespace jub::exporter
