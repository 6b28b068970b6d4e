// DOS file services of interrupt 21h, read-only, over one folder of the host: the current
// directory of the current drive.
//   3Dh open:  the name is matched without regard to case, as DOS sees names; only access
//              code 00h (read) is offered. Handles start at 5; 15 may be open at once.
//   42h seek:  method 00h, from the start of the file, 32-bit offset.
//   3Fh read:  up to the count asked, fewer at the end of the file; the position moves on by
//              the bytes delivered.
//   3Eh close.
// A host may show a file of its own under a name in the current directory (as it would mount
// it), in place of the folder's entry of that name: by its path, or as an opening the host
// already holds, so that every DOS open reads the very file the host checked, whatever its
// name points to by then. A file is opened without blocking and only when it is a regular
// file: a FIFO or a device is refused with access denied. Each handle keeps its own position.
// Results come as DOS gives them: carry set and an error code in AX on failure, else AX
// (handle, bytes read, low word of the position) and DX. A handle that is not open is a
// programming error of the caller and throws, for seek, read and close alike.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace jub {

struct DosResult {
  bool carry = false;
  std::uint16_t ax = 0;
  std::uint16_t dx = 0;
};

inline constexpr std::uint16_t kDosFileNotFound = 0x02;
inline constexpr std::uint16_t kDosTooManyOpenFiles = 0x04;
inline constexpr std::uint16_t kDosAccessDenied = 0x05;
inline constexpr std::uint16_t kDosInvalidAccessCode = 0x0C;

// The entry of folder whose name equals name without regard to ASCII case; an exact match
// wins over others. Nothing when there is none or the name holds a path separator.
std::optional<std::filesystem::path> findIgnoringCase(const std::filesystem::path& folder, std::string_view name);

class DosFiles {
 public:
  static constexpr int kFirstHandle = 5;
  static constexpr int kHandleCount = 20;

  struct NamedFile {
    std::string name;             // as DOS shows it, matched without regard to case
    std::filesystem::path file;   // the host's file
    int descriptor = -1;          // or a read-only opening of it, which the host keeps open while the PC runs
  };
  explicit DosFiles(std::filesystem::path currentDirectory, std::vector<NamedFile> namedFiles = {})
      : folder_(std::move(currentDirectory)), namedFiles_(std::move(namedFiles)) {}
  ~DosFiles();
  DosFiles(const DosFiles&) = delete;
  DosFiles& operator=(const DosFiles&) = delete;

  DosResult open(std::string_view name, std::uint8_t access);
  DosResult seek(std::uint16_t handle, std::uint8_t method, std::uint32_t offset);
  DosResult read(std::uint16_t handle, std::span<std::uint8_t> destination);
  // Where the next read of an open handle begins.
  std::uint32_t position(std::uint16_t handle) const;
  DosResult close(std::uint16_t handle);

  int openHandles() const;

 private:
  struct OpenFile {
    int fd = -1;
    std::uint32_t position = 0;
  };
  OpenFile& file(std::uint16_t handle, const char* operation);
  const OpenFile& file(std::uint16_t handle, const char* operation) const;
  DosResult take(int fd);

  std::filesystem::path folder_;
  std::vector<NamedFile> namedFiles_;
  std::array<OpenFile, kHandleCount> files_{};
};

}  // namespace jub
