/*
 * Holds one descriptor, opened by path or taken over, and closes it in the destructor unless
 * release has already set it to -1.
 */
#include "platform/host_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace jub {

HostFile::HostFile(const std::filesystem::path& path) : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY)) {
  if (fd_ < 0) error_ = errno;
}

HostFile::HostFile(int fd) : fd_(fd) {
  if (fd_ < 0) error_ = errno;
}

HostFile::~HostFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool HostFile::status(struct stat& st) {
  if (::fstat(fd_, &st) == 0) return true;
  error_ = errno;
  return false;
}

std::size_t HostFile::readFromStart(std::uint8_t* into, std::size_t count) const {
  std::size_t got = 0;
  while (got < count) {
    const ssize_t n = ::pread(fd_, into + got, count - got, static_cast<off_t>(got));
    // An interrupted call is tried again at the same offset; another error ends the loop, and the
    // bytes read so far are still counted.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

int HostFile::release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

}  // namespace jub
