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
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/host_keys.h"
#include "host/sdl/sdl_window.h"
#include "host/wall_clock_pacer.h"
#include "host/reading_host.h"
#include "platform/frame.h"
#include "platform/scan_codes.h"

namespace jub {

class SdlHost : public ReadingHost {
 public:
  // When the program falls this far behind the wall clock, the clock moves on.
  static constexpr std::int64_t kMaxLagNs = 100'000'000;

  // title: the window's.
  explicit SdlHost(const std::string& title = "JUB") : window_(title) {}

  void atRetrace(HostView& view) override;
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
};

// The set-1 key for an SDL scancode; nothing for keys the PC/AT keyboard does not have.
std::optional<KeyCode> keyForScancode(SDL_Scancode scancode);

}  // namespace jub
