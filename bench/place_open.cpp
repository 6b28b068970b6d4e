// The walk to a place, alone: from power-on to the retrace at which the place's block is read
// (with a line: at which the view's top line reaches it), on the demo issue, as jub, the web
// edition and `jubtool play` run it before anything is shown. Prints, for a few places, the
// virtual seconds skipped and the wall time they cost. Aim: well under 300 ms for any place.
// usage: place_open [DEMO_ISSUE_FOLDER]   (default build/release/demo)
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "host/issue_file.h"
#include "program/program.h"
#include "places/place_walk.h"
#include "places/places.h"
#include "platform/errors.h"
#include "platform/host_view.h"
#include "platform/pc.h"

namespace {

using namespace jub;

// Walks, and ends the run once arrived.
class WalkOnly : public Host {
 public:
  explicit WalkOnly(PlaceWalk& walk) : walk_(walk) {}
  void atRetrace(HostView& view) override {
    if (!walk_.atRetrace(view)) throw ProgramExit{0};
  }

 private:
  PlaceWalk& walk_;
};

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = argc > 1 ? argv[1] : "build/release/demo";
  IssueBytes bytes;
  if (auto problem = readIssueBytes(folder / "JUB.EXE", bytes)) {
    std::fprintf(stderr, "place_open: %s\n", problem->c_str());
    return 1;
  }
  const std::vector<Place> places = placesOf(bytes.bytes);
  const char* names[] = {"menu-main", "02-reviews/03-sixteen-inks", "01-cover-story/02-articles-i/10-dos-briefly",
                         "04-strategies/04-guide-b/01-keeping-files@135", "05-screenshots/picture-07-plasma", "99-closing"};
  for (const char* text : names) {
    const PlaceName name = *parsePlaceName(text);
    PlaceWalk walk(places, *findPlace(places, name.stem), name.line);
    WalkOnly host(walk);
    Pc pc({.currentDirectory = folder}, host);
    auto data = std::make_unique<DataArea>();
    const auto start = std::chrono::steady_clock::now();
    try {
      runProgram(pc, *data);
    } catch (const ProgramExit&) {
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-48s %6.2f virtual s in %6.1f ms (%.0f times real time)\n", text, static_cast<double>(pc.now()) / 1e9,
                ms, static_cast<double>(pc.now()) / 1e6 / ms);
  }
  return 0;
}
