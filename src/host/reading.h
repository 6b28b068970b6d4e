// One reading of an issue, as every host starts it: the issue file opened once and checked,
// its table of places when a host needs it, the walk to a place when one is named, the
// emulated PC with the program on it, run until the program ends.
//   One opening: the check, the table of places and every DOS read of the program read the
// file that was opened here, shown to the emulated DOS as JUB.EXE in its current directory. A
// file renamed over the name meanwhile is never read; a file cut short while the program runs
// ends the reading with a sentence that names it as the person named it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "places/places.h"
#include "platform/pc.h"

namespace jub {

class ReadingHost;

// The issue file failed while the program read it: the sentence names the file.
class ReadingFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Reading {
 public:
  // Opens file (the path the person gave, after any look-up without regard to case) and
  // checks that it is an issue; problem() says why not. Never throws for a bad file.
  explicit Reading(std::filesystem::path file);
  ~Reading();
  Reading(const Reading&) = delete;
  Reading& operator=(const Reading&) = delete;

  // One sentence when the file cannot be read as an issue; then nothing but readPlaces (which
  // says the same) may be called.
  const std::optional<std::string>& problem() const { return problem_; }
  const std::filesystem::path& file() const { return file_; }
  // The file's first 512 bytes (the MZ header) and its size, as opened: what names the issue.
  const std::vector<std::uint8_t>& header() const { return header_; }
  std::uint64_t size() const { return size_; }
  // A hash of every byte the program can read of the file as opened (64-bit FNV-1a), read once
  // when first asked:
  // what tells two issues of one program apart (the same size and header, other content).
  std::uint64_t contentHash() const;
  // The same hash read again now: another than contentHash() when the file was written over
  // in place since (a file renamed over the name is never read: the opening is the old one).
  std::uint64_t contentHashNow() const;

  // Reads the table of places from the opening, once (a file still arriving has none yet:
  // call again once it has arrived); one sentence when the file does not hold a whole issue,
  // or problem() when it could not be read at all.
  // A table once read stays as it is: hosts and walks hold on to it.
  std::optional<std::string> readPlaces();
  // The same for a file still arriving, whose bytes here says have come: the table is kept
  // only once none it reads is missing; else missing lists those (placesOf) and there is none.
  std::optional<std::string> readPlaces(const BytesHere& here, std::vector<ByteRange>& missing);
  // The table read last: empty until readPlaces.
  const std::vector<Place>& places() const { return places_; }

  // Starts host's reading at the place named (a stem, optionally @LINE): one sentence, and no
  // walk, when the table of places has no such place.
  std::optional<std::string> walkTo(ReadingHost& host, std::string_view place) const;

  struct End {
    int exitCode;     // the program's own, or the host's when it ended the program
    std::uint64_t atNs;  // virtual time when it ended
  };
  // Runs the program on a PC with host, config's current directory and files aside (the issue
  // stands in the current directory). Whatever else the host throws passes through;
  // the issue failing meanwhile: ReadingFailed.
  End run(Host& host, PcConfig config = {}) const;

 private:
  std::filesystem::path file_;
  int fd_ = -1;
  std::optional<std::string> problem_;
  std::vector<std::uint8_t> header_;
  std::uint64_t size_ = 0;
  std::vector<Place> places_;
  mutable std::optional<std::uint64_t> contentHash_;
};

// The reading of the issue file a person named (found as DOS finds names), or else of JUB.EXE
// (in any case) in folder: one sentence when there is none, or it is no issue (out then holds
// no reading, or one whose problem() that is).
std::optional<std::string> openReading(const std::optional<std::filesystem::path>& named,
                                       const std::filesystem::path& folder, std::unique_ptr<Reading>& out);

}  // namespace jub
