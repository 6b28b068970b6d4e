/*
 * Turns a path into either nothing, meaning the file passed, or one sentence for the person saying
 * why it did not. Control runs in two stages: openRegular rejects by how the file opens and what
 * kind it is, and records its size; judge then rejects by size and MZ header. readIssueFrom joins
 * the stages, and checkIssueAt and readIssue differ just in how many bytes they ask it for.
 * readIssueBytes stops after the first stage, so a file that is no valid issue can still be
 * examined.
 */
#include "host/issue_file.h"

#include "platform/ascii.h"

#include <cerrno>
#include <cstring>
#include <algorithm>

#include "container/blocks.h"
#include "platform/dos_files.h"
#include "platform/host_file.h"

namespace jub {

namespace {

const std::string kWhatAnIssueIs = " (an issue is one file of " + withCommas(kContainerSize) + " bytes)";

// Checks that the file opened is a regular file; on success fills size.
std::optional<std::string> openRegular(const std::filesystem::path& file, HostFile& f, std::uint64_t& size) {
  const std::string name = printable(file.string());  // as a terminal may show it
  if (!f.open()) {
    switch (f.error()) {
      case ENOENT: return "there is no file " + name;
      case EACCES:
      case EPERM: return "the issue file " + name + " cannot be read: permission denied";
      case ELOOP: return name + " is a loop of symbolic links, not a file";
      default: return "the issue file " + name + " cannot be opened: " + std::strerror(f.error());
    }
  }
  struct stat st {};
  if (!f.status(st)) return "the issue file " + name + " cannot be read: " + std::strerror(f.error());
  // A folder would also fail the regular-file test below; it is tested first to get the plainer
  // sentence.
  if (S_ISDIR(st.st_mode)) return name + " is a folder, not an issue file" + kWhatAnIssueIs;
  if (!S_ISREG(st.st_mode)) return name + " is not a regular file" + kWhatAnIssueIs;
  size = static_cast<std::uint64_t>(st.st_size);
  return std::nullopt;
}

// An issue's size and MZ header, or why the file is none.
std::optional<std::string> judge(const std::string& name, std::uint64_t size, const std::uint8_t* header) {
  // Size comes before the header because callers pad a short file's header with zeros: a 10-byte
  // file is reported as 10 bytes long, not as lacking a signature.
  if (size < kContainerSize) {
    return "the issue file " + name + " is " + withCommas(size) + " bytes long, too short to be an issue" + kWhatAnIssueIs;
  }
  const MzHeader mz = MzHeader::of(header);
  if (!mz.signature) return name + " is not an issue file: it has no MZ signature" + kWhatAnIssueIs;
  if (!mz.sizesAreTheIssues() || !mz.paragraphsAreTheIssues()) {
    return name + " is not an issue file: its MZ header does not describe an issue's program part" + kWhatAnIssueIs;
  }
  return std::nullopt;
}

}  // namespace

// f stays the caller's and is still open on success, so Reading can take the descriptor over from
// it afterwards.
std::optional<std::string> readIssueFrom(HostFile& f, const std::filesystem::path& file, IssueBytes& out, std::size_t count) {
  if (auto problem = openRegular(file, f, out.fileSize)) return problem;
  // The smaller of size and count is taken in 64 bits before the cast, so a huge file's size
  // cannot wrap where size_t is narrower. The second resize then cuts the buffer to what was
  // really read.
  out.bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(out.fileSize, count)));
  out.bytes.resize(f.readFromStart(out.bytes.data(), out.bytes.size()));
  // Judged by the bytes that arrived, whatever the file's size said.
  if (count >= kContainerSize) return judgeIssueBytes(printable(file.string()), out.bytes);
  // A file large enough for an issue that yields less than a header is a failed read, and must not
  // be blamed on its signature. A file that is too small falls through, and judge reports its
  // size.
  if (out.fileSize >= kContainerSize && out.bytes.size() < MzHeader::kBytes) return "the issue file " + printable(file.string()) + " cannot be read";
  std::uint8_t header[MzHeader::kBytes] = {};
  std::copy_n(out.bytes.begin(), std::min(out.bytes.size(), sizeof header), header);
  return judge(printable(file.string()), out.fileSize, header);
}

std::optional<std::string> checkIssueAt(const std::filesystem::path& file) {
  HostFile f(file);
  IssueBytes header;
  return readIssueFrom(f, file, header, MzHeader::kBytes);
}

std::optional<std::string> readIssue(const std::filesystem::path& file, IssueBytes& out) {
  HostFile f(file);
  return readIssueFrom(f, file, out, kContainerSize);
}

// The count of bytes held stands in for the file's size, so a file that shrank after its size was
// taken is called too short. The copy is bounded by both lengths, and an empty span leaves the
// header all zeros.
std::optional<std::string> judgeIssueBytes(const std::string& name, std::span<const std::uint8_t> bytes) {
  std::uint8_t header[MzHeader::kBytes] = {};
  std::copy_n(bytes.begin(), std::min(bytes.size(), sizeof header), header);
  return judge(name, bytes.size(), header);
}

namespace {
std::string noIssueIn(const std::filesystem::path& folder) {
  // Made absolute so that a folder given as "." is shown by its full path; if that fails, the
  // folder is shown as given.
  std::error_code ec;
  auto shown = std::filesystem::absolute(folder, ec);
  if (ec) shown = folder;
  return std::string("no issue file ") + kContainerName + " in " + printable(shown.string()) + ": copy an issue there as " +
         kContainerName + kWhatAnIssueIs;
}
}  // namespace

std::optional<std::string> checkIssueFile(const std::filesystem::path& folder) {
  const auto path = findIgnoringCase(folder, kContainerName);
  if (!path) return noIssueIn(folder);
  return checkIssueAt(*path);
}

std::optional<std::filesystem::path> resolveIgnoringCase(const std::filesystem::path& file) {
  std::error_code ec;
  // symlink_status does not follow a link, so a dangling link counts as present and is returned
  // for the open to report on. Any error goes on to the look-up by case instead.
  if (std::filesystem::symlink_status(file, ec).type() != std::filesystem::file_type::not_found && !ec) return file;
  // A bare name such as jub.exe has no parent path, so the current directory is searched.
  const auto parent = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  return findIgnoringCase(parent, file.filename().string());
}

std::optional<std::string> readIssueBytes(const std::filesystem::path& file, IssueBytes& out) {
  HostFile f(file);
  if (auto problem = openRegular(file, f, out.fileSize)) return problem;
  out.bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(out.fileSize, kContainerSize)));
  const std::size_t got = f.readFromStart(out.bytes.data(), out.bytes.size());
  // Compared with the size wanted, not with an issue's: a 100-byte file read whole succeeds with
  // 100 bytes. For a file larger than an issue, bytes stops at kContainerSize while fileSize keeps
  // the full size.
  if (got != out.bytes.size()) return "the issue file " + printable(file.string()) + " cannot be read to its end";
  return std::nullopt;
}

}  // namespace jub
