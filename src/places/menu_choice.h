// Opens an entry of the menu on screen as a reader would with the keys, for a tap on its bar:
// from the entry highlighted now, Down or Up one entry at a time, then Enter, each key
// PlaceWalk::kKeyEveryNs after the one before and held PlaceWalk::kTapNs (the keyboard's buffer
// keeps what comes while the menu still fades in). A new choice while the bar moves
// retargets it; a choice made for a menu that has left the screen is dropped. The program
// cannot tell it from a reader.
#pragma once

#include <cstdint>

#include "places/places.h"

namespace jub {

class HostView;

class MenuChoice {
 public:
  // Entry k (from 1) of menu, which the host saw on screen.
  void choose(const Place& menu, int entry) { menu_ = &menu, entry_ = entry; }
  bool pending() const { return menu_ != nullptr; }

  // At a retrace, with the block on screen (PlaceTracker::block): sends the key the choice
  // needs now, if any.
  void atRetrace(HostView& view, const Place* onScreen);

 private:
  const Place* menu_ = nullptr;
  int entry_ = 0;
  std::uint64_t nextKeyNs_ = 0;
};

}  // namespace jub
