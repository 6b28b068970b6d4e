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
#include "tools/command_line.h"
#include "tools/commands.h"

namespace jub::tools {

namespace {

// Turns a time of day into nanoseconds since midnight, or nothing if it is malformed or out of
// range. The final %c must find nothing to read: 12:30:15x makes sscanf return 4 instead of 3 and
// is refused. 01:02:03 gives (1 * 60 + 2) * 60 + 3 = 3,723 seconds.
std::optional<std::uint64_t> parseClock(std::string_view s) {
  unsigned h = 0, m = 0, sec = 0;
  char extra = 0;
  if (std::sscanf(std::string(s).c_str(), "%2u:%2u:%2u%c", &h, &m, &sec, &extra) != 3 || h > 23 || m > 59 || sec > 59) {
    return std::nullopt;
  }
  // The ull suffix carries the whole product in 64 bits; even 5 seconds in nanoseconds would
  // overflow 32.
  return ((h * 60ull + m) * 60 + sec) * 1'000'000'000;
}

}  // namespace

// Options, script and issue are checked in that order before the host is built, so a bad command
// line or script is refused without opening the issue. After a run the status is the issue's own
// exit code, unless shots were missed or an exception ended it.
int play(const std::vector<std::string_view>& args) {
  const Command& command = commandNamed("play");
  Arguments given;
  if (auto done = takeArguments(command, args, given)) return *done;
  PcConfig config;
  if (auto kb = given.value("--granularity")) {
    const unsigned value = static_cast<unsigned>(std::strtoul(kb->c_str(), nullptr, 10));
    if (!isOfferedGranularity(value)) return refuse("--granularity takes 64, 16, 4 or 1, not '" + printable(*kb) + "'", kExitCommandLine);
    config.windowGranularityKb = value;
  }
  if (auto text = given.value("--clock")) {
    const auto clock = parseClock(*text);
    if (!clock) return refuse("--clock takes HH:MM:SS, not '" + printable(*text) + "'", kExitCommandLine);
    config.startTimeOfDayNs = *clock;
  }
  std::optional<std::filesystem::path> issue;
  if (auto file = given.value("--issue")) issue = *file;
  const std::string scriptPath = given.operands[0];
  std::string text;
  if (auto problem = readScriptFile(scriptPath, text)) {
    return refuse(*problem, kExitCommandLine);
  }
  Script script;
  if (auto refused = scriptFrom(text, scriptPath, script)) {
    return refuse(*refused);
  }

  // The issue: the file named, found as DOS finds names, opened once and shown to the
  // emulated DOS as JUB.EXE in its current directory. No link or copy is made.
  std::unique_ptr<Reading> reading;
  if (auto problem = openReading(issue, ".", reading)) {
    return refuse(*problem, kExitIssue);
  }
  if (auto refused = shotsSpare(script, reading->file(), scriptPath)) {
    return refuse(*refused);
  }

  // Places are read and checked only for a script that refers to them, and before the host is
  // built, since the host is given the list.
  if (!script.open.empty() || !script.wheres.empty()) {
    auto refused = readPlaces(*reading);
    if (!refused) refused = checkOpened(script, reading->places());
    if (refused) {
      return refuse(*refused);
    }
  }

  ScriptHost host(script, ".", kRunOnLimitNs, reading->places());
  printSteps(host);
  try {
    const Reading::End end = reading->run(host, config);
    std::printf("exit %d after %.3f s\n", end.exitCode, static_cast<double>(end.atNs) / 1e9);
    // Shots due after the issue ended are said, not dropped without a word.
    for (std::size_t i = host.shots().size(); i < script.shots.size(); ++i) {
      // The count of shots taken serves as the index of the first one missed: with 5 in the script
      // and 3 taken, shots[3] and shots[4] are named.
      std::fprintf(stderr, "jubtool: shot %s not taken: the issue ended before it\n", printable(script.shots[i].file).c_str());
    }
    // A non-zero exit code from the issue wins; missed shots change the status only when the issue
    // ended with 0.
    if (end.exitCode == 0 && host.shots().size() < script.shots.size()) return kExitPlayShotsAfterEnd;
    return end.exitCode;
  } catch (const ScriptStuck& e) {
    return refuse(e.what(), kExitPlayStuck);
  } catch (const PngError& e) {
    return refuse(e.what(), kExitShot);
  } catch (const ReadingFailed& e) {
    // A failure during the run gives the same status as an issue that could not be opened.
    return refuse(e.what(), kExitIssue);
  }
}

}  // namespace jub::tools
