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

#include "host/reading.h"
#include "host/reading_host.h"
#include "platform/errors.h"

namespace {

using namespace jub;

// Walks, and ends the run once arrived.
class WalkOnly : public ReadingHost {
 public:
  void atRetrace(HostView& view) override {
    if (!walking(view)) throw ProgramExit{0};
  }
};

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = argc > 1 ? argv[1] : "build/release/demo";
  Reading reading(folder / "JUB.EXE");
  auto problem = reading.problem();
  if (!problem) problem = reading.readPlaces();
  if (problem) {
    std::fprintf(stderr, "place_open: %s\n", problem->c_str());
    return 1;
  }
  const char* names[] = {"menu-main", "02-reviews/03-sixteen-inks", "01-cover-story/02-articles-i/10-dos-briefly",
                         "04-strategies/04-guide-b/01-keeping-files@135", "05-screenshots/picture-07-plasma", "99-closing"};
  for (const char* text : names) {
    WalkOnly host;
    reading.walkTo(host, text);
    const auto start = std::chrono::steady_clock::now();
    const std::uint64_t virtualNs = reading.run(host).atNs;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-48s %6.2f virtual s in %6.1f ms (%.0f times real time)\n", text, static_cast<double>(virtualNs) / 1e9,
                ms, static_cast<double>(virtualNs) / 1e6 / ms);
  }
  return 0;
}
