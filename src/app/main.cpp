// jub, the reader: plays an issue file in a window, from its start or from a place named on the
// command line: the file given (by its path), or JUB.EXE of the current directory.
#include <unistd.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/version.h"
#include "host/reading.h"
#include "host/sdl/kept_places.h"
#include "host/sdl/sdl_host.h"
#include "places/places.h"
#include "platform/ascii.h"

namespace {

constexpr char kHelp[] =
    "usage: jub [--continue] [--] [FILE] [PLACE]\n"
    "Shows an issue in a window: FILE (any path to an issue file), or JUB.EXE in the current\n"
    "directory (its name in any case). An argument that names something that exists, or that\n"
    "ends in .exe (in any case), is the file; any other, and the one after the file, is the\n"
    "place. -- ends the options: a FILE or PLACE after it may begin with -.\n"
    "PLACE opens the issue there: a block's stem as jubtool export names it, optionally with\n"
    "the line at the top of a document's view (02-reviews/03-sixteen-inks@120).\n"
    "Keys: arrows move, Enter opens, Esc goes back; any key closes a picture.\n"
    "Alt+Enter or F11: fullscreen; F12: exact pixels. Closing the window ends the reader.\n"
    "--continue: open the issue where it was left the last time (the window closed, Ctrl+Q),\n"
    "  as kept in $XDG_STATE_HOME/jub/places; without it the issue starts at its title.\n"
    "--version: the version and the commit it was built from.\n"
    "Exit status: 0 when the issue has ended or the window was closed; 1 when the issue file\n"
    "or the display cannot be used; 2 for a wrong command line or a place the issue lacks.\n";

// Whether a command-line argument is the issue file rather than a place: something stands at
// that name (a name too long to be a file stands for nothing), or it ends in .exe.
bool namesAFile(std::string_view arg) {
  std::error_code ec;
  const auto type = std::filesystem::symlink_status(std::string(arg), ec).type();
  const bool exists = !ec && type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::none;
  return exists || (arg.size() > 4 && jub::equalsIgnoringCase(arg.substr(arg.size() - 4), ".exe"));
}

// SDL falls back to drawing off screen when there is no display: the reader would then run
// unseen until killed. Refuse unless a driver was asked for by name.
std::optional<std::string> noDisplay() {
  const auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0';
  };
  if (set("SDL_VIDEODRIVER") || set("DISPLAY") || set("WAYLAND_DISPLAY")) return std::nullopt;
  return "there is no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset)";
}

// The sentence on standard error; and where nobody reads that (no terminal: a launch from the
// desktop, or from a file manager) but a display stands, in a message box of its own too, so
// that a file that is no issue is not a window that never opens.
int refuse(const std::string& sentence, int code) {
  std::fprintf(stderr, "jub: %s\n", sentence.c_str());
  if (isatty(STDERR_FILENO) == 0 && !noDisplay()) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "JUB", jub::asSentence(sentence).c_str(), nullptr);
  }
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) return std::fputs(kHelp, stdout), 0;
  if (!args.empty() && args[0] == "--version") return std::printf("jub %s (commit %s)\n", jub::kVersion, jub::kCommit), 0;
  std::optional<std::filesystem::path> given;
  std::optional<std::string> place;
  bool resume = false;
  bool options = true;  // until "--", which ends them
  for (const std::string_view arg : args) {
    if (options && arg == "--") {
      options = false;
      continue;
    }
    if (options && arg == "--continue" && !given && !place && !resume) {
      resume = true;
      continue;
    }
    // After FILE the next argument is the PLACE, whatever stands at its name.
    if ((options && arg.starts_with("-")) || place) {
      std::fputs(kHelp, stderr);
      return refuse("takes an issue file and a place at most, not '" + jub::printable(arg) + "'", 2);
    }
    if (!given && namesAFile(arg)) given = std::string(arg);
    else place = std::string(arg);
  }
  try {
    std::unique_ptr<jub::Reading> reading;
    // The table of places, read from the same opening: for a place, and to keep the one left.
    if (auto problem = jub::openReading(given, ".", reading)) return refuse(*problem, 1);
    if (auto problem = reading->readPlaces()) return refuse(*problem, 1);
    const std::filesystem::path file = reading->file();
    const auto kept = jub::keptPlacesFile();
    if (resume && !place && kept) {
      std::string damaged;
      place = jub::keptPlace(*kept, jub::issueKey(reading->contentHash(), reading->size()), damaged);
      if (!damaged.empty()) std::fprintf(stderr, "jub: %s\n", damaged.c_str());
      if (place && jub::checkPlace(reading->places(), *place)) place.reset();  // kept for another version
    }
    if (auto bad = place ? jub::checkPlace(reading->places(), *place) : std::nullopt) return refuse(*bad, 2);
    if (auto noWindow = noDisplay()) return refuse(*noWindow, 1);
    const auto title = [](const std::filesystem::path& f) { return f.filename().string() + " — JUB"; };
    jub::SdlHost host(title(file));  // opens the window
    // A file dropped on the window is opened, checked and its places read from that one opening,
    // which its reading then reads; one that cannot be is said over the picture.
    std::unique_ptr<jub::Reading> dropped;
    host.onDrop([&dropped](const std::string& path) -> std::optional<std::string> {
      auto next = std::make_unique<jub::Reading>(path);
      if (next->problem()) return next->problem();
      if (auto problem = next->readPlaces()) return problem;
      dropped = std::move(next);
      return std::nullopt;
    });
    // The place left (by closing, or by a drop) kept for the issue being read.
    const auto keepLeft = [&] {
      std::string unkept;
      if (host.leftAt() && kept && !jub::keepPlace(*kept, jub::issueKey(reading->contentHash(), reading->size()), host.leftAt()->text(), unkept)) {
        std::fprintf(stderr, "jub: %s\n", unkept.c_str());
      }
    };
    if (place) reading->walkTo(host, *place);
    for (;;) {
      host.usePlaces(reading->places());
      try {
        const int code = reading->run(host).exitCode;
        keepLeft();
        return code;
      } catch (const jub::DroppedIssue& issue) {
        keepLeft();
        reading = std::move(dropped);
        host.setTitle(title(issue.path));
      }
    }
  } catch (const std::exception& e) {  // the issue file failed while read, SDL failed
    return refuse(e.what(), 1);
  }
}
