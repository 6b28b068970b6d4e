// A host without a window: runs the PC as fast as it can, feeds the key events of a script at
// their virtual times and keeps the frames the script asks for. A shot at time t is the frame
// on screen at t: the last one finished before t; a `where` at t names the place on screen
// then. A script that opens a place first walks there (PlaceWalk) and counts its steps from
// the retrace at which the walk arrived.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "host/script/script.h"
#include "places/place_tracker.h"
#include "places/place_walk.h"
#include "places/places.h"
#include "platform/frame.h"
#include "host/reading_host.h"

namespace jub {

// How long the program may run on after a script's end before it counts as stuck (jubtool
// play's limit, and record's after its script).
inline constexpr std::uint64_t kRunOnLimitNs = 600ull * 1'000'000'000;

class ScriptHost : public ReadingHost {
 public:
  struct TakenShot {
    std::uint64_t atNs;
    std::string file;
    Frame frame;
  };

  // shotFolder: where shots with a file name are written as PNG (nothing is written when empty);
  // a shot written there keeps no frame in shots(). A shot that cannot be written: PngError.
  // runLimitNs: virtual time after the script's end at which the program counts as stuck.
  // places: the table, for `open` and `where` (a script with either needs it; the
  // place it opens must be checked with checkPlace before).
  explicit ScriptHost(Script script = {}, std::filesystem::path shotFolder = {},
                      std::uint64_t runLimitNs = kRunOnLimitNs, std::vector<Place> places = {});

  void atRetrace(HostView& view) override;

  const std::vector<TakenShot>& shots() const { return taken_; }
  // Called for every shot as it is taken, after it is stored.
  void onShot(std::function<void(const TakenShot&)> callback) { onShot_ = std::move(callback); }
  // Called for every `where` step: its time and the place on screen (nothing before the first block).
  void onWhere(std::function<void(std::uint64_t, const std::optional<PlaceName>&)> callback) { onWhere_ = std::move(callback); }
  // Where the script's own timeline begins: 0, or the time the walk arrived.
  std::uint64_t scriptStartNs() const { return startNs_; }
  // The table of places this host was given.
  const std::vector<Place>& places() const { return places_; }

 private:
  void begin(HostView& view) override;  // the script's own steps start here

  Script script_;
  std::filesystem::path shotFolder_;
  std::uint64_t runLimitNs_;
  std::vector<Place> places_;
  PlaceTracker tracker_{places_};
  std::uint64_t startNs_ = 0;
  std::size_t nextShot_ = 0;
  std::size_t nextWhere_ = 0;
  std::vector<TakenShot> taken_;
  std::function<void(const TakenShot&)> onShot_;
  std::function<void(std::uint64_t, const std::optional<PlaceName>&)> onWhere_;
};

class ScriptStuck : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace jub
