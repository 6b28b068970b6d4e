/*
 * Each call reads a small text store whole into a map, and a change rewrites it whole; nothing is
 * cached between calls. Lookup and storing share one strict parser, so a single malformed line
 * condemns the entire file. A lookup then reports the damage and finds nothing, while a store
 * starts over from an empty map.
 */
#include "host/sdl/kept_places.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "formats/file_beside.h"

namespace jub {

namespace {

constexpr std::uintmax_t kMostBytes = 1u << 20;

// The lines of file as key to place; false when it is not of that form.
bool readLines(const std::filesystem::path& file, std::map<std::string, std::string>& out) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return true;
  // On error file_size returns the largest uintmax_t, so a size that cannot be read fails the
  // limit too.
  if (!std::filesystem::is_regular_file(file, ec) || std::filesystem::file_size(file, ec) > kMostBytes) return false;
  std::ifstream in(file, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    const auto tab = line.find('\t');
    const bool printable = line.find_first_of(std::string("\r\0", 2)) == std::string::npos &&
                           std::all_of(line.begin(), line.end(), [](char c) { return c == '\t' || static_cast<unsigned char>(c) >= 0x20; });
    if (tab == std::string::npos || tab == 0 || tab + 1 == line.size() || line.find('\t', tab + 1) != std::string::npos || !printable) {
      return false;
    }
    out[line.substr(0, tab)] = line.substr(tab + 1);
  }
  // Reaching the end of the file sets failbit as well, so only badbit tells of a read error.
  return !in.bad();
}

}  // namespace

std::string issueKey(std::span<const std::uint8_t> header, std::uint64_t size) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (std::size_t i = 0; i < header.size() && i < 512; ++i) hash = (hash ^ header[i]) * 0x100000001b3ull;
  std::ostringstream key;
  // The size is written before std::hex and stays decimal: size 1000 with an empty header gives
  // 1000:cbf29ce484222325.
  key << size << ':' << std::hex << hash;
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
  if (!readLines(file, lines)) {
    problem = "the places kept in " + file.string() + " are damaged; starting at the beginning";
    return std::nullopt;
  }
  const auto it = lines.find(key);
  if (it == lines.end()) return std::nullopt;
  return it->second;
}

bool keepPlace(const std::filesystem::path& file, const std::string& key, const std::string& place, std::string& problem) {
  std::map<std::string, std::string> lines;
  // A failed read leaves the lines before the bad one in the map, hence the clear.
  if (!readLines(file, lines)) lines.clear();
  // Neither string is checked here: both must be non-empty and free of tabs and control
  // characters, or the next readLines rejects the file.
  lines[key] = place;
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  FileBeside beside(file);
  if (!beside.made()) {
    problem = "cannot keep the place in " + file.string() + ": " + std::strerror(errno);
    return false;
  }
  {
    std::ofstream out(beside.path(), std::ios::binary | std::ios::trunc);
    for (const auto& [k, p] : lines) out << k << '\t' << p << '\n';
    // Closed before the test, as buffered output may fail only when flushed; the old file is not
    // replaced until this has succeeded.
    out.close();
    if (!out) {
      problem = "cannot keep the place in " + file.string();
      return false;
    }
  }
  return beside.putInPlace(true, problem);
}

}  // namespace jub
