// jub, the reader: plays the issue file JUB.EXE of the current directory in a window, from
// its start or from a place named on the command line.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "container/blocks.h"
#include "host/issue_file.h"
#include "host/reading.h"
#include "host/sdl/sdl_host.h"
#include "places/places.h"
#include "platform/dos_files.h"

namespace {

constexpr char kHelp[] =
    "usage: jub [PLACE]\n"
    "Reads the issue file JUB.EXE in the current directory and shows it in a window.\n"
    "PLACE opens the issue there: a block's stem as jubtool export names it, optionally with\n"
    "the line at the top of a document's view (02-reviews/03-sixteen-inks@120).\n"
    "Keys: arrows move, Enter opens, Esc goes back; any key closes a picture.\n"
    "Alt+Enter or F11: fullscreen; F12: exact pixels. Closing the window ends the reader.\n"
    "Exit status: 0 when the issue has ended or the window was closed; 1 when the issue file\n"
    "or the display cannot be used; 2 for a wrong command line or a place the issue lacks.\n";

}  // namespace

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

int main(int argc, char** argv) {
  const bool help = argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0);
  if (help || argc > 2 || (argc == 2 && argv[1][0] == '-')) {
    std::fputs(kHelp, help ? stdout : stderr);
    if (!help) std::fprintf(stderr, "jub: takes one place at most; run it in the folder that holds JUB.EXE\n");
    return help ? 0 : 2;
  }
  try {
    const auto file = jub::findIgnoringCase(".", jub::kContainerName);
    if (!file) {
      std::fprintf(stderr, "jub: %s\n", jub::checkIssueFile(".")->c_str());
      return 1;
    }
    jub::Reading reading(*file);
    // A place needs the issue's table of places, read from the same opening.
    auto problem = reading.problem();
    if (!problem && argc == 2) problem = reading.readPlaces();
    if (problem) {
      std::fprintf(stderr, "jub: %s\n", problem->c_str());
      return 1;
    }
    if (auto bad = argc == 2 ? jub::checkPlace(reading.places(), argv[1]) : std::nullopt) {
      std::fprintf(stderr, "jub: %s\n", bad->c_str());
      return 2;
    }
    if (auto noWindow = noDisplay()) {
      std::fprintf(stderr, "jub: %s\n", noWindow->c_str());
      return 1;
    }
    jub::SdlHost host;  // opens the window
    if (argc == 2) reading.walkTo(host, argv[1]);
    return reading.run(host).exitCode;
  } catch (const std::exception& e) {  // the issue file failed while read, SDL failed
    std::fprintf(stderr, "jub: %s\n", e.what());
    return 1;
  }
}
