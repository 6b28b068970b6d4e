// What every host of a reading shares: the reading may start at a place. Until the walk there
// arrives the host's own work is skipped (nothing drawn, paced, recorded or scripted: the walk
// runs as fast as the emulation); the host's reading begins at power-on without a walk, or at
// the retrace at which the walk arrived, and goes on from there as any reading does.
#pragma once

#include <memory>

#include "places/place_walk.h"
#include "platform/host.h"

namespace jub {

class ReadingHost : public Host {
 public:
  void walkTo(std::unique_ptr<PlaceWalk> walk) { walk_ = std::move(walk); }
  // The walk to the place the reading opened at, while and after it runs; null without one.
  const PlaceWalk* walk() const { return walk_.get(); }

  void attach(HostView& view) override {
    if (!walk_) begin(view);
  }

 protected:
  // The host's reading begins (power-on, or the retrace at which the walk arrived).
  virtual void begin(HostView& view) { (void)view; }
  // At a retrace: true while the walk goes on, when the host must do nothing else. At the
  // retrace where it arrives, begin runs first.
  bool walking(HostView& view) {
    if (!walk_ || walk_->arrived()) return false;
    if (walk_->atRetrace(view)) return true;
    begin(view);
    return false;
  }

 private:
  std::unique_ptr<PlaceWalk> walk_;
};

}  // namespace jub
