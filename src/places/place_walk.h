// Takes a reading to a place the way a reader would: from power-on it presses the keys that
// reach the place (any key on the title and issue pictures, Esc in the introduction, Down and
// Enter on each menu of the route; for a line, Down held until the view's top line reaches
// it), each as soon as its screen is up. The host calls it at every retrace of the walk and
// neither paces nor presents meanwhile, so the walk costs only the emulation; the program
// cannot tell it from a reader.
//   The route is the program's (routeTo); a screen is up as ScreenUp judges it.
//   The walk ends when the place's own block is read (before its fade-in), or with a line when
//   the top line reaches it (or the last one the view can reach). From then on the reading
//   goes on as usual: the frames are those of a reading that pressed the same keys.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "places/place_tracker.h"
#include "places/places.h"
#include "places/route.h"
#include "places/screen_up.h"
#include "platform/scan_codes.h"

namespace jub {

class HostView;

class PlaceWalk {
 public:
  static constexpr std::uint64_t kKeyDownNs = 80'000'000;    // a tapped key down this long
  static constexpr std::uint64_t kKeyEveryNs = 100'000'000;  // one key this often on a screen
  // A walk that has not arrived by then gives up where it is (a damaged issue).
  static constexpr std::uint64_t kGiveUpNs = 120'000'000'000;

  struct Key {
    std::uint64_t atNs;
    KeyCode key;
    bool pressed;
  };

  // line: the text line wanted at the top of a document's view (0 or 1: its top).
  PlaceWalk(std::span<const Place> places, const Place& target, int line = 0);

  // At a retrace: presses what the route needs now. True while the walk goes on.
  bool atRetrace(HostView& view);
  bool arrived() const { return done_; }
  // Every key event the walk sent, in order (a reading that sends the same ones gets there).
  const std::vector<Key>& keys() const { return keys_; }

 private:
  void tap(HostView& view, const std::vector<KeyCode>& keys);
  void send(HostView& view, std::uint64_t atNs, KeyCode key, bool pressed);
  bool arrive(HostView& view);

  PlaceTracker tracker_;
  const Place& target_;
  int targetTop_ = 1;  // the top line to reach
  std::vector<RouteStep> steps_;
  std::size_t next_ = 0;
  ScreenUp screen_;                // the screen awaited
  bool holding_ = false;           // Down held towards a line
  bool done_ = false;
  std::vector<Key> keys_;
};

// The walk to the place named (a stem, optionally @LINE), or null when it names no place of
// places (checkPlace says why in a sentence).
std::unique_ptr<PlaceWalk> walkToNamed(std::span<const Place> places, std::string_view name);

}  // namespace jub
