// A whole reading of an issue as a script for `jubtool play` and `jubtool record`, made from
// its table of places: the title and issue pictures, the introduction scrolled to its end,
// then every menu in order with each entry opened (a document held Down from its top to its
// end with a pause at either end, a picture shown for five seconds, a sub-menu walked the same
// way), back out with Esc, and the closing document played to the end of the issue. Before
// each screen a comment names its place, and a `where` step follows once the screen is up.
//   The document viewer takes one key from the BIOS buffer as it leaves; now and then the Esc
// that left was already taken by the viewer's loop, and the viewer waits for one more key (as
// it would for a reader). So the tour is run once headless as it is made: where a screen is
// not the one expected after a document was left, that Esc comes a few milliseconds later,
// and the run is made again.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "places/places.h"

namespace jub::record {

// Runs a script headless and returns how many of its `where` steps named what expected says
// before the first that did not (expected.size() when all did).
using TourCheck = std::function<std::size_t(const std::string& script, const std::vector<std::string>& expected)>;

// The tour; check: the run that proves it (none: the tour unproved).
std::string tourScript(std::span<const Place> places, const TourCheck& check = {});

}  // namespace jub::record
