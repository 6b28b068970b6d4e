// The place last read of each issue, kept across runs for `jub --continue`, as the web page
// keeps it in the browser: one line an issue in $XDG_STATE_HOME/jub/places (by default
// ~/.local/state/jub/places), the issue's key, a tab and the place. The key is the issue's
// size and a hash of its header (FNV-1a of its first 512 bytes), so a copy of the same issue
// anywhere is the same issue. The file is written beside itself and renamed (FileBeside), so it
// is whole or as it was; a file that is not of this form is damaged: said, and set aside by
// the next place kept.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace jub {

std::string issueKey(std::span<const std::uint8_t> header, std::uint64_t size);

// Where the places are kept: from XDG_STATE_HOME, else HOME; nothing when neither is set.
std::optional<std::filesystem::path> keptPlacesFile();

// The place kept for key, if any. problem: one sentence when the file is damaged.
std::optional<std::string> keptPlace(const std::filesystem::path& file, const std::string& key, std::string& problem);

// Keeps place for key (the other issues' lines kept, a damaged file's dropped). False with
// problem's sentence when it cannot be written.
bool keepPlace(const std::filesystem::path& file, const std::string& key, const std::string& place, std::string& problem);

}  // namespace jub
