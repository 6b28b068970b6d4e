// The reader in its window (SdlWindow draws): this host runs the reading in real time. It
// sends key presses and releases to the emulated keyboard as set-1 scan codes (the host's own
// key repeat is ignored: the emulated keyboard repeats by itself) and holds virtual time to
// the wall clock (WallClockPacer, a lag cap of kMaxLagNs), sleeping whenever the program runs
// ahead. Presents follow the display's refresh (vsync where honoured, and the wall clock
// besides), at most one a refresh, each of the newest frame finished by then; a frame is
// uploaded and drawn only when it differs from the one on screen.
//   Keys are held as HeldKeys says: at least 40 ms down, and a release for every press sent.
//   Host keys, never sent to the PC (hostKeyTable): Alt+Enter and F11 toggle fullscreen; F12
//   toggles exact pixels. Only presses are host commands: a key whose press went to the PC
//   always comes up there. Closing the window ends the program at once with exit code 0
//   (ProgramExit).
//   A reading may start at a place (walkTo): the walk there is neither drawn nor paced.
//   Leaving: closing the window or Ctrl+Q ends the program at once with exit code 0; the place
//   on screen then is kept (leftAt), given the issue's table of places (usePlaces).
//   A file dropped on the window is judged (onDrop; the judge opens it, as the reading of it
//   will read it): an issue ends this reading with DroppedIssue, the place on screen left as
//   closing leaves it (leftAt), for the caller to keep and to start the dropped one with the
//   same host; anything else has its sentence shown over the picture for kNoticeNs while the
//   reading goes on.
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "host/host_keys.h"
#include "host/sdl/sdl_window.h"
#include "host/wall_clock_pacer.h"
#include "host/reading_host.h"
#include "places/place_tracker.h"
#include "platform/frame.h"
#include "platform/scan_codes.h"

namespace jub {

// A file dropped on the window that is an issue: the reading of it is to start.
struct DroppedIssue {
  std::string path;
};

class SdlHost : public ReadingHost {
 public:
  static constexpr std::int64_t kNoticeNs = 5'000'000'000;
  // Says why a dropped file is no issue, or nothing when it is one.
  using DropJudge = std::function<std::optional<std::string>(const std::string& path)>;

  // When the program falls this far behind the wall clock, the clock moves on.
  static constexpr std::int64_t kMaxLagNs = 100'000'000;

  // title: the window's.
  explicit SdlHost(const std::string& title = "JUB") : window_(title) {}

  void attach(HostView& view) override;  // a new reading: no key held from the last one
  void atRetrace(HostView& view) override;
  void onDrop(DropJudge judge) { judge_ = std::move(judge); }
  void setTitle(const std::string& title) { window_.setTitle(title); }
  // The issue's table of places, which must outlive the reading, so that leaving keeps the place.
  void usePlaces(std::span<const Place> places) { tracker_ = PlaceTracker(places); }
  // The place on screen when the reader left by closing the window (or Ctrl+Q) or by dropping
  // an issue on it; nothing when the issue ended by itself or no block had been read.
  const std::optional<PlaceName>& leftAt() const { return leftAt_; }
  // The sentence over the picture now, if any.
  const std::string& notice() const { return notice_; }
  // How many times the window was drawn.
  std::uint64_t presents() const { return presents_; }
  // Called after every present (for benchmarks that log them).
  void onPresent(std::function<void()> f) { onPresent_ = std::move(f); }

 private:
  void begin(HostView& view) override;  // the wall clock starts here
  void pollEvents(HostView& view);
  void waitForWallClock(const HostView& view);
  bool presentWanted() const;
  void presentIfWanted();

  SdlWindow window_;
  WallClockPacer pacer_{kMaxLagNs};
  HeldKeys heldKeys_;
  Frame shown_;  // the newest frame: on screen, or to be presented at the next refresh
  bool uploadPending_ = false;
  std::chrono::steady_clock::time_point nextPresentAt_{};
  std::uint64_t presents_ = 0;
  std::function<void()> onPresent_;
  DropJudge judge_;
  PlaceTracker tracker_{{}};
  std::optional<PlaceName> leftAt_;
  [[noreturn]] void leave(HostView& view);
  std::string notice_;
  std::chrono::steady_clock::time_point noticeUntil_{};
  void dropped(const HostView& view, const std::string& path);
};

// The set-1 key for an SDL scancode; nothing for keys the PC/AT keyboard does not have.
std::optional<KeyCode> keyForScancode(SDL_Scancode scancode);

}  // namespace jub
