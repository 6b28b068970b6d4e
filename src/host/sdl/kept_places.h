// The place last read of each issue, kept across runs for `jub --continue`, as the web page
// keeps it in the browser: one line an issue in $XDG_STATE_HOME/jub/places (by default
// ~/.local/state/jub/places), the issue's key, a tab and the place. The key is the issue's
// size and a hash of its content (Reading::contentHash), so a copy of the same issue anywhere
// is the same issue, and two issues of one program, alike in size and header, are two.
//   The file is written beside itself and renamed (FileBeside), so it is whole or as it was,
// under a lock (places.lock beside it), so that two windows closed at once keep both places.
// A line that is not of the form (a line cut short, a stray control character) is passed over
// and said; every good line is kept. Line ends of CR LF are taken as LF, blank lines ignored.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace jub {

std::string issueKey(std::uint64_t contentHash, std::uint64_t size);

// Where the places are kept: from XDG_STATE_HOME, else HOME; nothing when neither is set.
std::optional<std::filesystem::path> keptPlacesFile();

// The place kept for key, if any. problem: one sentence when the file is damaged (lines passed
// over, or no file of places at all).
std::optional<std::string> keptPlace(const std::filesystem::path& file, const std::string& key, std::string& problem);

// Keeps place for key, the other issues' good lines kept. False with problem's sentence when it
// cannot be written.
bool keepPlace(const std::filesystem::path& file, const std::string& key, const std::string& place, std::string& problem);

}  // namespace jub
