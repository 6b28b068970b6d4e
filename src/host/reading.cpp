/*
 * Holds one descriptor for the life of a Reading and sends every later use of the issue through
 * it: the hash, the table of places and the emulated DOS. openReading finds the file and
 * constructs the Reading, whose constructor does the check. readPlaces must succeed before walkTo
 * can find a place, and walkTo must come before run.
 */
#include "host/reading.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "container/blocks.h"
#include "host/issue_file.h"
#include "host/reading_host.h"
#include "places/place_walk.h"
#include "platform/ascii.h"
#include "platform/dos_files.h"
#include "platform/host_view.h"
#include "platform/errors.h"
#include "platform/host_file.h"
#include "program/container_file.h"
#include "program/program.h"

namespace jub {

Reading::Reading(std::filesystem::path file) : file_(std::move(file)) {
  HostFile f(file_);
  IssueBytes header;
  problem_ = readIssueFrom(f, file_, header, kHeaderBytes);
  if (problem_) return;
  // From here the destructor closes the descriptor. After the early return above, fd_ is still -1
  // and there is nothing to close.
  fd_ = f.release();
  header_ = std::move(header.bytes);
  size_ = header.fileSize;
}

Reading::~Reading() {
  if (fd_ >= 0) ::close(fd_);
}

std::uint64_t Reading::contentHash() const {
  if (!contentHash_) contentHash_ = contentHashNow();
  return *contentHash_;
}

std::uint64_t Reading::contentHashNow() const {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  std::vector<std::uint8_t> chunk(1 << 16);
  // The bytes the program can read (a larger file's rest never shows), as they are now.
  for (off_t at = 0; fd_ >= 0 && at < static_cast<off_t>(kContainerSize);) {
    // pread leaves the file offset alone, so hashing does not disturb other readers of this
    // descriptor. Short reads do no harm, as the hash goes on byte by byte from at; an interrupted
    // read is tried again at the same place.
    const ssize_t n = ::pread(fd_, chunk.data(), std::min<std::size_t>(chunk.size(), kContainerSize - static_cast<std::size_t>(at)), at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) hash = (hash ^ chunk[static_cast<std::size_t>(i)]) * 0x100000001b3ull;
    at += n;
  }
  return hash;
}

std::optional<std::string> Reading::readPlaces() {
  std::vector<ByteRange> none;
  return readPlaces(BytesHere(), none);
}

std::optional<std::string> Reading::readPlaces(const BytesHere& here, std::vector<ByteRange>& missing) {
  missing.clear();
  if (problem_) return problem_;
  if (!places_.empty()) return std::nullopt;  // hosts and walks hold on to the table
  IssueBytes bytes;
  // A duplicate gives the HostFile a descriptor of its own to close, while fd_ stays open.
  HostFile again(::fcntl(fd_, F_DUPFD_CLOEXEC, 0));
  if (auto problem = readIssueFrom(again, file_, bytes, kContainerSize)) return problem;
  PlacesSoFar table = placesOf(bytes.bytes, here);
  missing = std::move(table.missing);
  // With ranges missing, the partial table is dropped and places_ stays empty, so the next call
  // reads afresh.
  if (missing.empty()) places_ = std::move(table.places);
  return std::nullopt;
}

std::optional<std::string> Reading::walkTo(ReadingHost& host, std::string_view place) const {
  auto walk = walkToNamed(places_, place);
  // No walk means the name did not resolve, and checkPlace words the reason.
  if (!walk) return checkPlace(places_, place);
  host.walkTo(std::move(walk));
  return std::nullopt;
}

Reading::End Reading::run(Host& host, PcConfig config) const {
  config.namedFiles.push_back({kContainerName, file_, fd_});
  Pc pc(std::move(config), host);
  // Declared after pc and so destroyed before it: the host is detached while the PC still exists,
  // whether run returns or throws.
  struct Detach {
    Host& host;
    Pc& pc;
    ~Detach() {
      HostView view(pc);
      host.detach(view);
    }
  } detach{host, pc};
  auto data = std::make_unique<DataArea>();
  try {
    runProgram(pc, *data);
  } catch (const ProgramExit& exit) {
    // The program's end arrives as an exception; the time is taken before detach runs.
    return {exit.code, pc.now()};
  } catch (const ContainerError& e) {
    throw ReadingFailed(e.sentenceFor(printable(file_.string())));
  }
}

std::optional<std::string> openReading(const std::optional<std::filesystem::path>& named,
                                       const std::filesystem::path& folder, std::unique_ptr<Reading>& out) {
  // A name that is not found does not fall back to folder, which is searched just when no name was
  // given.
  const auto file = named ? resolveIgnoringCase(*named) : findIgnoringCase(folder, kContainerName);
  if (!file) return named ? "there is no issue file " + printable(named->string()) : checkIssueFile(folder);
  out = std::make_unique<Reading>(*file);
  return out->problem();
}

}  // namespace jub
