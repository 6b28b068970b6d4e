// SHA-256 checksums of what an export writes (and of the issue), as lower-case hex: the sums a
// curator keeps beside an archive to know its files are the ones written. libavutil's SHA-2.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace jub::exporter {

std::string sha256Of(std::span<const std::uint8_t> bytes);

// A file's size and checksum. Throws ExportError when it cannot be read.
struct FileSum {
  std::uint64_t size = 0;
  std::string sha256;
};
FileSum sumOfFile(const std::filesystem::path& path);

// The sizes and sums of an export's files by their paths in its folder: each file read once,
// however often its sum is asked for (a block's page and index.json both name it).
class FileSums {
 public:
  explicit FileSums(std::filesystem::path folder) : folder_(std::move(folder)) {}
  const FileSum& of(const std::string& path);

 private:
  std::filesystem::path folder_;
  std::map<std::string, FileSum> known_;
};

// The lines of a SHA256SUMS file for paths (as sha256sum writes them and sha256sum -c reads
// them: the sum, two blanks, the name), each named without from (a folder's own prefix).
std::string sha256SumsLines(const std::vector<std::string>& paths, FileSums& sums, const std::string& from = "");

}  // namespace jub::exporter
