#include "host/sdl/kept_places.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "formats/file_beside.h"

namespace jub {

namespace {

constexpr std::uintmax_t kMostBytes = 1u << 20;

// The good lines of file as key to place, and how many lines were passed over; false when it
// is no file of places at all (a folder, a device, more than kMostBytes).
bool readLines(const std::filesystem::path& file, std::map<std::string, std::string>& out, int& passedOver) {
  passedOver = 0;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return true;
  if (!std::filesystem::is_regular_file(file, ec) || std::filesystem::file_size(file, ec) > kMostBytes) return false;
  std::ifstream in(file, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();  // a CR LF line end
    if (line.empty()) continue;
    const auto tab = line.find('\t');
    const bool printable = std::all_of(line.begin(), line.end(), [](char c) { return c == '\t' || static_cast<unsigned char>(c) >= 0x20; });
    if (tab == std::string::npos || tab == 0 || tab + 1 == line.size() || line.find('\t', tab + 1) != std::string::npos || !printable) {
      ++passedOver;
      continue;
    }
    out[line.substr(0, tab)] = line.substr(tab + 1);
  }
  return !in.bad();
}

// Holds the lock beside the file of places while it lives (none where it cannot be made: the
// place is still kept, as before locks).
class PlacesLock {
 public:
  explicit PlacesLock(const std::filesystem::path& file)
      : fd_(::open((file.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)) {
    while (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~PlacesLock() {
    if (fd_ >= 0) ::close(fd_);  // (which lets the lock go)
  }
  PlacesLock(const PlacesLock&) = delete;
  PlacesLock& operator=(const PlacesLock&) = delete;

 private:
  int fd_;
};

}  // namespace

std::string issueKey(std::uint64_t contentHash, std::uint64_t size) {
  std::ostringstream key;
  key << size << ':' << std::hex << contentHash;
  return key.str();
}

std::optional<std::filesystem::path> keptPlacesFile() {
  const char* state = std::getenv("XDG_STATE_HOME");
  // A relative or empty XDG_STATE_HOME is passed over, and HOME is tried instead.
  if (state != nullptr && *state == '/') return std::filesystem::path(state) / "jub" / "places";
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return std::filesystem::path(home) / ".local" / "state" / "jub" / "places";
  return std::nullopt;
}

std::optional<std::string> keptPlace(const std::filesystem::path& file, const std::string& key, std::string& problem) {
  std::map<std::string, std::string> lines;
  int passedOver = 0;
  if (!readLines(file, lines, passedOver)) {
    problem = "the places kept in " + file.string() + " are damaged; starting at the beginning";
    return std::nullopt;
  }
  if (passedOver > 0) {
    problem = std::to_string(passedOver) + (passedOver == 1 ? " line" : " lines") + " of the places kept in " + file.string() +
              (passedOver == 1 ? " is" : " are") + " damaged and passed over; the others are kept";
  }
  const auto it = lines.find(key);
  if (it == lines.end()) return std::nullopt;
  return it->second;
}

bool keepPlace(const std::filesystem::path& file, const std::string& key, const std::string& place, std::string& problem) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  // Read, changed and put in place under the lock: another window's place, kept meanwhile, stays.
  const PlacesLock lock(file);
  std::map<std::string, std::string> lines;
  int passedOver = 0;
  if (!readLines(file, lines, passedOver)) lines.clear();
  lines[key] = place;
  FileBeside::removeStale(file);
  FileBeside beside(file);
  if (!beside.made()) {
    problem = "cannot keep the place in " + file.string() + ": " + std::strerror(errno);
    return false;
  }
  {
    std::ofstream out(beside.path(), std::ios::binary | std::ios::trunc);
    for (const auto& [k, p] : lines) out << k << '\t' << p << '\n';
    out.close();
    if (!out) {
      problem = "cannot keep the place in " + file.string();
      return false;
    }
  }
  return beside.putInPlace(true, problem);
}

}  // namespace jub
