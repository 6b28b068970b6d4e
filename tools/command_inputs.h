// What the commands that run a reading (play, record) take from outside, checked the same way:
// the issue file named by --issue or found here, and a script file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "host/script.h"

namespace jub::tools {

// The issue file: the one named (found as DOS finds names), or JUB.EXE here in any case.
// One sentence when it cannot be used.
std::optional<std::string> findIssue(const std::optional<std::filesystem::path>& named, std::filesystem::path& found);

// The script's text, or a sentence saying why it cannot be read: it must be a regular file
// (a folder or a FIFO is refused before anything blocks) of at most 16 MiB.
std::optional<std::string> readScriptFile(const std::string& path, std::string& text);

// Every shot's folder must exist before the run, not when the shot comes due.
std::optional<std::string> checkShotFolders(const Script& script);

}  // namespace jub::tools
