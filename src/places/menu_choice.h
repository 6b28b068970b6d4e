// Opens an entry of the menu on screen as a reader would with the keys, for a tap on its bar:
// from the entry highlighted now, Down or Up once for each entry on the way, then Enter once
// the bar stands on it. The program judges a key by the keyboard controller's last byte when it
// takes the key from the BIOS buffer, so a key sent ahead of it (during the fade-in, when no
// key is looked at, or while it still acts on the one before) would be judged by a release
// by then: each key goes once the menu is up (SteadyDac) and the bar has followed the key
// before, a key at a retrace at the most, as a reader typing fast sends them. A new choice
// while the bar moves retargets it from where the bar stands; a choice made for a menu that
// has left the screen is dropped. The program cannot tell it from a reader.
#pragma once

#include <cstdint>

#include "places/places.h"
#include "places/screen_up.h"

namespace jub {

class HostView;

class MenuChoice {
 public:
  static constexpr std::uint64_t kChoiceKeyDownNs = 5'000'000;  // a chosen key down this long: the bar moves at once
  // A bar that stands still this long short of where the key sent leads lost it.
  static constexpr std::uint64_t kLostNs = 2'000'000'000;

  // Entry k (from 1) of menu, which the host saw on screen.
  void choose(const Place& menu, int entry) {
    if (menu_ != &menu) aim_ = 0;
    menu_ = &menu, entry_ = entry;
  }
  bool pending() const { return menu_ != nullptr; }

  // At every retrace, with the block on screen (PlaceTracker::block): sends the key the choice
  // needs now, if any.
  void atRetrace(HostView& view, const Place* onScreen);

 private:
  const Place* menu_ = nullptr;
  int entry_ = 0;
  int aim_ = 0;   // where the key sent leaves the bar; 0 before the first
  int seen_ = 0;  // the entry highlighted at the last retrace, since seenSinceNs_
  std::uint64_t seenSinceNs_ = 0;
  std::uint64_t releasedNs_ = 0;
  SteadyDac up_;  // the menu's fade-in has ended
};

}  // namespace jub
