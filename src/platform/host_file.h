// A file of the host opened read-only without blocking, so that a FIFO or a device never
// stalls the open, and judged by what was opened (no second look-up by name that another
// file could be swapped in for). Closed with the object unless released.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace jub {

class HostFile {
 public:
  explicit HostFile(const std::filesystem::path& path);
  // Takes over fd, an opening made elsewhere (a failed one: -1, with errno set).
  explicit HostFile(int fd);
  ~HostFile();
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;

  bool open() const { return fd_ >= 0; }
  int error() const { return error_; }  // errno of a failed open or status
  // What was opened; false when its status cannot be read (error() says why).
  bool status(struct stat& st);
  // Up to count bytes from the start; fewer only at the end of the file or on an error.
  std::size_t readFromStart(std::uint8_t* into, std::size_t count) const;
  // The descriptor, now the caller's to close.
  int release();

 private:
  int fd_;
  int error_ = 0;
};

}  // namespace jub
