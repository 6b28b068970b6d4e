/*
 * Serves DOS file calls from a table of host descriptors indexed by handle. open looks among the
 * named files first and then in the folder, and take puts the descriptor into the lowest free
 * slot. seek, read and close reach that slot through file, which throws if it is not open.
 * Failures of the host's calls come back as carry and an error code, and the destructor closes
 * whatever is still open.
 */
#include "platform/dos_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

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
    // Directory order is unspecified, so among several matches the smallest name in byte order
    // wins: asked for readme.txt, README.TXT is chosen over Readme.txt on each run.
    if (equalsIgnoringCase(entry, name) && (!found || entry < found->filename().string())) found = it->path();
  }
  return found;
}

DosFiles::~DosFiles() {
  for (OpenFile& f : files_) {
    if (f.fd >= 0) ::close(f.fd);
  }
}

DosResult DosFiles::open(std::string_view name, std::uint8_t access) {
  // Only the low three bits are judged, so 40h passes as a read while 42h is refused.
  if ((access & 0x07) != 0) return {true, kDosInvalidAccessCode};
  const NamedFile* named = nullptr;
  for (const NamedFile& n : namedFiles_) {
    // The search runs on after a match, so the last of several equal names counts.
    if (equalsIgnoringCase(n.name, name)) named = &n;
  }
  if (named != nullptr && named->descriptor >= 0) {
    // The DOS handle gets a duplicate, so closing it leaves the host's own descriptor open. The
    // two share a file offset, which does not matter because read passes its own position to
    // pread.
    const int fd = ::fcntl(named->descriptor, F_DUPFD_CLOEXEC, 0);
    return fd < 0 ? DosResult{true, kDosTooManyOpenFiles} : take(fd);
  }
  const auto path = named != nullptr ? std::optional(named->file) : findIgnoringCase(folder_, name);
  if (!path) return {true, kDosFileNotFound};
  HostFile host(*path);
  if (!host.open()) return {true, host.error() == ENOENT ? kDosFileNotFound : kDosAccessDenied};
  struct stat st {};
  if (!host.status(st) || !S_ISREG(st.st_mode)) return {true, kDosAccessDenied};
  // Ownership passes on only after the checks; on the earlier returns HostFile's destructor closes
  // the descriptor.
  return take(host.release());
}

// A handle for fd, now the DOS's; closed again when every handle is in use.
DosResult DosFiles::take(int fd) {
  for (int i = kFirstHandle; i < kHandleCount; ++i) {
    if (files_[i].fd >= 0) continue;
    files_[i] = {fd, 0};
    return {false, static_cast<std::uint16_t>(i)};
  }
  ::close(fd);
  return {true, kDosTooManyOpenFiles};
}

const DosFiles::OpenFile& DosFiles::file(std::uint16_t handle, const char* operation) const {
  if (handle >= kHandleCount || files_[handle].fd < 0) {
    throw ProgrammingError(std::string("DOS ") + operation + " on handle " + std::to_string(handle) + ", which is not open");
  }
  return files_[handle];
}

DosFiles::OpenFile& DosFiles::file(std::uint16_t handle, const char* operation) {
  return const_cast<OpenFile&>(std::as_const(*this).file(handle, operation));
}

DosResult DosFiles::seek(std::uint16_t handle, std::uint8_t method, std::uint32_t offset) {
  OpenFile& f = file(handle, "seek");
  if (method != 0) throw ProgrammingError("DOS seek with method " + std::to_string(method) + "; only 0 is offered");
  f.position = offset;
  // The new position is split over two registers: 12345h gives AX 2345h and DX 1.
  return {false, static_cast<std::uint16_t>(offset & 0xFFFF), static_cast<std::uint16_t>(offset >> 16)};
}

std::uint32_t DosFiles::position(std::uint16_t handle) const { return file(handle, "read").position; }

DosResult DosFiles::read(std::uint16_t handle, std::span<std::uint8_t> destination) {
  OpenFile& f = file(handle, "read");
  std::size_t got = 0;
  while (got < destination.size()) {
    // One pread may deliver less than asked, so the loop goes on until the destination is full or
    // the file ends. On an error the position stays where it was, even if some bytes have already
    // been stored.
    const ssize_t n = ::pread(f.fd, destination.data() + got, destination.size() - got, static_cast<off_t>(f.position) + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {true, kDosAccessDenied};
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  f.position += static_cast<std::uint32_t>(got);
  return {false, static_cast<std::uint16_t>(got)};
}

DosResult DosFiles::close(std::uint16_t handle) {
  OpenFile& f = file(handle, "close");
  ::close(f.fd);
  // Sets fd back to -1, which frees the slot for take and makes a second close of this handle
  // throw.
  f = {};
  return {};
}

int DosFiles::openHandles() const {
  int n = 0;
  for (const OpenFile& f : files_) n += f.fd >= 0 ? 1 : 0;
  return n;
}

}  // namespace jub
