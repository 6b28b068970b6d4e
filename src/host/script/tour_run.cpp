#include "host/script/tour_run.h"

#include "host/reading_host.h"
#include "host/script/script.h"

namespace jub {

// The script's tap and the tour's are one length, so that a tour's tap replays as it was made.
static_assert(Tour::kKeyDownNs == kTapKeyDownNs);

namespace {

struct TourOver {};

class TourHost : public ReadingHost {
 public:
  TourHost(std::span<const Place> places, const std::function<void()>& atEachRetrace) : tour(places), atEachRetrace_(atEachRetrace) {}
  void atRetrace(HostView& view) override {
    if (atEachRetrace_) atEachRetrace_();
    if (!tour.atRetrace(view)) throw TourOver{};
  }
  Tour tour;

 private:
  const std::function<void()>& atEachRetrace_;
};

}  // namespace

TourRun runTour(const Reading& reading, const std::function<void()>& atEachRetrace) {
  TourHost host(reading.places(), atEachRetrace);
  try {
    reading.run(host);
  } catch (const TourOver&) {
  }
  return {host.tour.script(), host.tour.stops(), host.tour.done()};
}

}  // namespace jub
