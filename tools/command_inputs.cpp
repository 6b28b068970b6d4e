/*
 * Reads and checks a script and its surroundings before a reading runs. readScriptFile gets the
 * text, scriptFrom parses it and tests where its shots go, and checkOpened and shotsSpare compare
 * the parsed script with the issue's places and with the input files. Most results are an empty
 * optional for success, or a Refusal that carries the exit code and the sentence to print.
 */
#include "tools/command_inputs.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "container/blocks.h"
#include "formats/file_beside.h"
#include "host/issue_file.h"
#include "platform/ascii.h"
#include "platform/dos_files.h"

namespace jub::tools {

namespace {
constexpr std::uintmax_t kMaxScriptBytes = 16u << 20;
}

std::optional<std::string> readScriptFile(const std::string& path, std::string& text) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) return "there is no script " + path;
  if (!std::filesystem::is_regular_file(status)) return "the script " + path + " is not a regular file";
  // A size that cannot be read comes back as the largest uintmax_t, so it is refused here too. A
  // file of exactly 16 MiB passes.
  if (std::filesystem::file_size(path, ec) > kMaxScriptBytes) return "the script " + path + " is larger than 16 MiB";
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  // A failed open sets the fail bit without end of file. An empty file marks only buffer as
  // failed, so it gives an empty text.
  if (!in && !in.eof()) return "cannot read the script " + path;
  text = buffer.str();
  return std::nullopt;
}

std::optional<Refusal> scriptFrom(const std::string& text, const std::string& name, Script& out) {
  try {
    // out changes only if parsing succeeds, but a refusal over a shot below leaves the parsed
    // script in it.
    out = parseScript(text);
  } catch (const ScriptError& e) {
    return Refusal{kExitCommandLine, name + ": " + e.what()};
  }
  for (const ScriptShot& shot : out.shots) {
    const auto folder = std::filesystem::path(shot.file).parent_path();
    std::error_code ec;
    // A bare file name has no parent path and goes to the current folder, so there is nothing to
    // look up.
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
      return Refusal{kExitShot, "the folder of shot " + printable(shot.file) + " does not exist"};
    }
    if (auto kept = FileBeside::notReplaceable(shot.file)) return Refusal{kExitShot, "shot " + printable(*kept)};
  }
  return std::nullopt;
}

std::optional<Refusal> readPlaces(Reading& reading) {
  if (auto unreadable = reading.readPlaces()) return Refusal{kExitIssue, *unreadable};
  return std::nullopt;
}

std::optional<Refusal> checkOpened(const Script& script, const std::vector<Place>& places) {
  if (script.open.empty()) return std::nullopt;
  if (auto bad = checkPlace(places, script.open)) return Refusal{kExitCommandLine, *bad};
  return std::nullopt;
}

void printSteps(ScriptHost& host) {
  host.onShot([](const ScriptHost::TakenShot& s) {
    std::printf("shot %s at %.3f s\n", s.file.c_str(), static_cast<double>(s.atNs) / 1e9);
  });
  host.onWhere([](std::uint64_t, const std::optional<PlaceName>& place) {
    std::printf("where %s\n", place ? place->text().c_str() : "-");
  });
}

bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  // equivalent sees through links and different spellings, but needs files that exist.
  if (std::filesystem::exists(a, ec) && std::filesystem::exists(b, ec)) return std::filesystem::equivalent(a, b, ec);
  return std::filesystem::weakly_canonical(a, ec) == std::filesystem::weakly_canonical(b, ec);
}

std::optional<Refusal> shotsSpare(const Script& script, const std::filesystem::path& issueFile,
                                  const std::filesystem::path& scriptPath) {
  for (const ScriptShot& shot : script.shots) {
    // An empty path means there is no such file to protect.
    const auto same = [&](const std::filesystem::path& other) { return !other.empty() && sameFile(shot.file, other); };
    if (same(issueFile)) return Refusal{kExitCommandLine, "shot " + printable(shot.file) + " would be written over the issue file"};
    if (same(scriptPath)) return Refusal{kExitCommandLine, "shot " + printable(shot.file) + " would be written over the script"};
  }
  return std::nullopt;
}

}  // namespace jub::tools
