// Opens an entry of the menu on screen as a reader would with the keys, for a tap on its bar:
// from the entry highlighted now, Down or Up once for each entry on the way, then Enter once
// the bar stands on it, a key at each retrace as a reader typing fast sends them (the
// keyboard's buffer keeps them while the program is busy, as it keeps a typist's; at most
// kKeysAhead ahead of the bar). A new choice while the bar moves retargets it from where the
// keys sent will leave it; a choice made for a menu that has left the screen is dropped. The
// program cannot tell it from a reader.
#pragma once

#include <cstdint>

#include "places/places.h"

namespace jub {

class HostView;

class MenuChoice {
 public:
  static constexpr std::uint64_t kChoiceKeyDownNs = 5'000'000;  // a chosen key down this long: the bar moves at once
  static constexpr int kKeysAhead = 8;
  static constexpr std::uint64_t kLostNs = 2'000'000'000;

  // Entry k (from 1) of menu, which the host saw on screen.
  void choose(const Place& menu, int entry) {
    if (menu_ != &menu) aim_ = 0;
    menu_ = &menu, entry_ = entry;
  }
  bool pending() const { return menu_ != nullptr; }

  // At a retrace, with the block on screen (PlaceTracker::block): sends the key the choice
  // needs now, if any.
  void atRetrace(HostView& view, const Place* onScreen);

 private:
  const Place* menu_ = nullptr;
  int entry_ = 0;
  int aim_ = 0;   // where the keys sent leave the bar; 0 before the first
  int seen_ = 0;  // the entry highlighted at the last retrace, since seenSinceNs_
  std::uint64_t seenSinceNs_ = 0;
  std::uint64_t releasedNs_ = 0;
};

}  // namespace jub
