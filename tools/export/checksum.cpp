/*
 * Computes SHA-256 sums of memory and of files, and formats them as sha256sum-style lines. Both
 * kinds of input go through one hashing class; the line writer asks a cache keyed by path, so a
 * file is read only on its first request. A failed read throws ExportError.
 */
#include "tools/export/checksum.h"

extern "C" {
#include <libavutil/mem.h>
#include <libavutil/sha.h>
}

#include <cstdio>
#include <memory>
#include <vector>

#include "tools/export/export_error.h"

namespace jub::exporter {

namespace {

struct ShaFree {
  void operator()(AVSHA* s) const { av_free(s); }
};

class Sha256 {
 public:
  Sha256() : sha_(av_sha_alloc()) {
    if (!sha_ || av_sha_init(sha_.get(), 256) < 0) throw ExportError("out of memory for a checksum");
  }
  void add(const std::uint8_t* data, std::size_t size) { av_sha_update(sha_.get(), data, size); }
  // Finalises the hash state, so call it once, after the last add. Each byte gives two digits,
  // high half first: 0xA3 becomes "a3".
  std::string hex() {
    std::uint8_t digest[32];
    av_sha_final(sha_.get(), digest);
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : digest) out += {kDigits[b >> 4], kDigits[b & 15]};
    return out;
  }

 private:
  std::unique_ptr<AVSHA, ShaFree> sha_;
};

}  // namespace

std::string sha256Of(std::span<const std::uint8_t> bytes) {
  Sha256 sha;
  sha.add(bytes.data(), bytes.size());
  return sha.hex();
}

FileSum sumOfFile(const std::filesystem::path& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) throw ExportError("cannot read back " + path.string());
  Sha256 sha;
  FileSum sum;
  std::vector<std::uint8_t> chunk(1 << 16);
  while (const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), file.get())) {
    sha.add(chunk.data(), got);
    sum.size += got;
  }
  // fread returns 0 both at the end and on an error; without this check a partly read file would
  // get a plausible sum.
  if (std::ferror(file.get()) != 0) throw ExportError("cannot read back " + path.string());
  sum.sha256 = sha.hex();
  return sum;
}

const FileSum& FileSums::of(const std::string& path) {
  const auto known = known_.find(path);
  if (known != known_.end()) return known->second;
  // The sum is computed before the entry is created, so a throw caches nothing.
  return known_[path] = sumOfFile(folder_ / path);
}

std::string sha256SumsLines(const std::vector<std::string>& paths, FileSums& sums, const std::string& from) {
  std::string lines;
  for (const std::string& path : paths) {
    // Only the printed name loses the prefix; the lookup keeps the whole path.
    const std::string name = path.rfind(from, 0) == 0 ? path.substr(from.size()) : path;
    // A name with a newline or a backslash is escaped, as sha256sum does: a backslash first.
    std::string escaped;
    for (char c : name) escaped += c == '\\' ? std::string("\\\\") : c == '\n' ? std::string("\\n") : std::string(1, c);
    lines += (escaped != name ? "\\" : "") + sums.of(path).sha256 + "  " + escaped + "\n";
  }
  return lines;
}

}  // namespace jub::exporter
