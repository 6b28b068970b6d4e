// jubtool play: the whole reader on the headless host, driven by a script.
#include <cstdio>
#include <memory>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "container/blocks.h"
#include "program/container_file.h"
#include "host/issue_file.h"
#include "places/places.h"
#include "formats/png.h"
#include "host/script/script_host.h"
#include "program/program.h"
#include "platform/ascii.h"
#include "platform/errors.h"
#include "platform/vesa.h"
#include "tools/command_inputs.h"
#include "tools/commands.h"

namespace jub::tools {

namespace {

constexpr char kUsage[] =
    "usage: jubtool play [--issue FILE] [--granularity KB] [--clock HH:MM:SS] SCRIPT\n"
    "  SCRIPT: one step a line: wait SECONDS, press KEY, release KEY, tap KEY,\n"
    "          hold KEY SECONDS, shot FILE.png, where, # comment; and first of all\n"
    "          open PLACE (a block's stem, as export names it, optionally @LINE)\n"
    "  FILE: the issue file (default JUB.EXE here; its name in any case)\n"
    "exit status: the program's own exit code (0) when it ends; 1 the issue file cannot be\n"
    "  used; 2 a bad command line or script, or a place the issue does not have; 3 the program still ran long after the script\n"
    "  ended; 4 a shot could not be written; 5 the issue ended before a shot of the script\n";

constexpr int kExitIssue = 1;
constexpr int kExitUsage = 2;
constexpr int kExitStuck = 3;
constexpr int kExitShot = 4;
constexpr int kExitShotsAfterEnd = 5;

std::optional<std::uint64_t> parseClock(std::string_view s) {
  unsigned h = 0, m = 0, sec = 0;
  char extra = 0;
  if (std::sscanf(std::string(s).c_str(), "%2u:%2u:%2u%c", &h, &m, &sec, &extra) != 3 || h > 23 || m > 59 || sec > 59) {
    return std::nullopt;
  }
  return ((h * 60ull + m) * 60 + sec) * 1'000'000'000;
}

}  // namespace

int play(const std::vector<std::string_view>& args) {
  PcConfig config;
  std::optional<std::filesystem::path> issue;
  std::string scriptPath;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--issue" && hasValue) {
      issue = std::string(args[++i]);
    } else if (a == "--granularity" && hasValue) {
      const std::string v(args[++i]);
      const unsigned kb = static_cast<unsigned>(std::strtoul(v.c_str(), nullptr, 10));
      if (!isOfferedGranularity(kb)) {
        std::fprintf(stderr, "jubtool: --granularity takes 64, 16, 4 or 1, not '%s'\n", v.c_str());
        return 2;
      }
      config.windowGranularityKb = kb;
    } else if (a == "--clock" && hasValue) {
      const auto clock = parseClock(args[++i]);
      if (!clock) {
        std::fprintf(stderr, "jubtool: --clock takes HH:MM:SS, not '%.*s'\n", static_cast<int>(args[i].size()), args[i].data());
        return 2;
      }
      config.startTimeOfDayNs = *clock;
    } else if (scriptPath.empty() && !a.starts_with("--")) {
      scriptPath = std::string(a);
    } else {
      std::fprintf(stderr, "jubtool: unexpected argument '%.*s'\n%s", static_cast<int>(a.size()), a.data(), kUsage);
      return 2;
    }
  }
  if (scriptPath.empty()) {
    std::fputs(kUsage, stderr);
    return kExitUsage;
  }
  std::string text;
  if (auto problem = readScriptFile(scriptPath, text)) {
    std::fprintf(stderr, "jubtool: %s\n", problem->c_str());
    return kExitUsage;
  }
  Script script;
  if (auto refused = scriptFrom(text, scriptPath, script)) {
    std::fprintf(stderr, "jubtool: %s\n", refused->sentence.c_str());
    return refused->exitCode;
  }

  // The issue: the file named, found as DOS finds names, opened once and shown to the
  // emulated DOS as JUB.EXE in its current directory. No link or copy is made.
  std::unique_ptr<Reading> reading;
  if (auto problem = openIssue(issue, reading)) {
    std::fprintf(stderr, "jubtool: %s\n", problem->c_str());
    return kExitIssue;
  }
  if (auto refused = shotsSpare(script, reading->file(), scriptPath)) {
    std::fprintf(stderr, "jubtool: %s\n", refused->sentence.c_str());
    return refused->exitCode;
  }

  if (!script.open.empty() || !script.wheres.empty()) {
    auto refused = readPlaces(*reading);
    if (!refused) refused = checkOpened(script, reading->places());
    if (refused) {
      std::fprintf(stderr, "jubtool: %s\n", refused->sentence.c_str());
      return refused->exitCode;
    }
  }

  ScriptHost host(script, ".", 600ull * 1'000'000'000, reading->places());
  printSteps(host);
  try {
    const Reading::End end = reading->run(host, config);
    std::printf("exit %d after %.3f s\n", end.exitCode, static_cast<double>(end.atNs) / 1e9);
    // Shots due after the issue ended are said, not dropped without a word.
    for (std::size_t i = host.shots().size(); i < script.shots.size(); ++i) {
      std::fprintf(stderr, "jubtool: shot %s not taken: the issue ended before it\n", printable(script.shots[i].file).c_str());
    }
    if (end.exitCode == 0 && host.shots().size() < script.shots.size()) return kExitShotsAfterEnd;
    return end.exitCode;
  } catch (const ScriptStuck& e) {
    std::fprintf(stderr, "jubtool: %s\n", e.what());
    return kExitStuck;
  } catch (const PngError& e) {
    std::fprintf(stderr, "jubtool: %s\n", e.what());
    return kExitShot;
  } catch (const ReadingFailed& e) {
    std::fprintf(stderr, "jubtool: %s\n", e.what());
    return kExitIssue;
  }
}

}  // namespace jub::tools
