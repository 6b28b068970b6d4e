#include "platform/dos_files.h"

#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/ascii.h"
#include "platform/errors.h"
#include "platform/host_file.h"

namespace jub {


std::optional<std::filesystem::path> findIgnoringCase(const std::filesystem::path& folder, std::string_view name) {
  if (name.empty() || name.find_first_of("/\\:") != std::string_view::npos) return std::nullopt;
  std::error_code ec;
  if (std::filesystem::exists(folder / std::string(name), ec)) return folder / std::string(name);
  std::optional<std::filesystem::path> found;
  for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (equalsIgnoringCase(entry, name) && (!found || entry < found->filename().string())) found = it->path();
  }
  return found;
}

DosResult DosFiles::open(std::string_view name, std::uint8_t access) {
  if ((access & 0x07) != 0) return {true, kDosInvalidAccessCode};
  std::optional<std::filesystem::path> path;
  for (const NamedFile& n : namedFiles_) {
    if (equalsIgnoringCase(n.name, name)) path = n.file;
  }
  if (!path) path = findIgnoringCase(folder_, name);
  if (!path) return {true, kDosFileNotFound};
  for (int i = kFirstHandle; i < kHandleCount; ++i) {
    if (files_[i]) continue;
    HostFile host(*path);
    if (!host.open()) return {true, host.error() == ENOENT ? kDosFileNotFound : kDosAccessDenied};
    struct stat st {};
    if (!host.status(st) || !S_ISREG(st.st_mode)) return {true, kDosAccessDenied};
    const int fd = host.release();
    std::FILE* f = ::fdopen(fd, "rb");
    if (f == nullptr) {
      ::close(fd);
      return {true, kDosAccessDenied};
    }
    files_[i].reset(f);
    return {false, static_cast<std::uint16_t>(i)};
  }
  return {true, kDosTooManyOpenFiles};
}

std::FILE* DosFiles::file(std::uint16_t handle, const char* operation) const {
  if (handle >= kHandleCount || !files_[handle]) {
    throw ProgrammingError(std::string("DOS ") + operation + " on handle " + std::to_string(handle) + ", which is not open");
  }
  return files_[handle].get();
}

DosResult DosFiles::seek(std::uint16_t handle, std::uint8_t method, std::uint32_t offset) {
  std::FILE* f = file(handle, "seek");
  if (method != 0) throw ProgrammingError("DOS seek with method " + std::to_string(method) + "; only 0 is offered");
  if (std::fseek(f, static_cast<long>(offset), SEEK_SET) != 0) return {true, kDosAccessDenied};
  return {false, static_cast<std::uint16_t>(offset & 0xFFFF), static_cast<std::uint16_t>(offset >> 16)};
}

std::uint32_t DosFiles::position(std::uint16_t handle) const {
  const long at = std::ftell(file(handle, "read"));
  return at < 0 ? 0 : static_cast<std::uint32_t>(at);
}

DosResult DosFiles::read(std::uint16_t handle, std::span<std::uint8_t> destination) {
  std::FILE* f = file(handle, "read");
  const std::size_t got = std::fread(destination.data(), 1, destination.size(), f);
  if (got < destination.size() && std::ferror(f)) {
    std::clearerr(f);
    return {true, kDosAccessDenied};
  }
  return {false, static_cast<std::uint16_t>(got)};
}

DosResult DosFiles::close(std::uint16_t handle) {
  file(handle, "close");
  files_[handle].reset();
  return {};
}

int DosFiles::openHandles() const {
  int n = 0;
  for (const auto& f : files_) n += f ? 1 : 0;
  return n;
}

}  // namespace jub
