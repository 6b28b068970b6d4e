// The tour of an issue (Tour) made on a reading, headless and unpaced: the reading runs until
// the tour has handed the issue to its closing document (or gave up), and the tour's script
// and stops come back. The script replays the same reading with `jubtool play` or `record`.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/reading.h"
#include "places/tour.h"

namespace jub {

struct TourRun {
  std::string script;
  std::vector<Tour::Stop> stops;  // their places are the reading's
  bool complete = false;          // the tour reached the closing document
};

// The reading must have its table of places. atEachRetrace runs at every retrace first (an
// interrupt may throw there); whatever it or the reading throws passes through.
TourRun runTour(const Reading& reading, const std::function<void()>& atEachRetrace = {});

}  // namespace jub
