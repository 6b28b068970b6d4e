// What the commands that run a reading (play, record) take from outside, checked the same way:
// the issue file named by --issue or found here, and a script file.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/reading.h"
#include "host/script/script.h"
#include "host/script/script_host.h"
#include "places/places.h"
#include "tools/command_line.h"

namespace jub::tools {

// The script's text, or a sentence saying why it cannot be read: it must be a regular file
// (a folder or a FIFO is refused before anything blocks) of at most 16 MiB.
std::optional<std::string> readScriptFile(const std::string& path, std::string& text);

// The script of text (read from name): parsed (exit 2 for a fault), with every shot's folder
// there and no shot aimed at what is never replaced (a folder, a device), before the run, not
// only when the shot comes due (exit 4).
std::optional<Refusal> scriptFrom(const std::string& text, const std::string& name, Script& out);

// The issue's table of places, read into reading (exit 1 when the file cannot be read).
std::optional<Refusal> readPlaces(Reading& reading);
// The place a script opens is one of places (exit 2 with the sentence when not).
std::optional<Refusal> checkOpened(const Script& script, const std::vector<Place>& places);

// Prints a line on standard output for every shot taken and every `where` of host's script.
void printSteps(ScriptHost& host);

// Whether a and b name one file: the same device and inode where both stand, else the same
// name once made absolute and normal (a file not yet made).
bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// A shot is never written over the issue file being read, nor over the script (exit 2).
std::optional<Refusal> shotsSpare(const Script& script, const std::filesystem::path& issueFile,
                                  const std::filesystem::path& scriptPath);

}  // namespace jub::tools
