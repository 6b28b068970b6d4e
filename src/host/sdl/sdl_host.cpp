#include "host/sdl/sdl_host.h"

#include <algorithm>
#include <thread>

#include "host/new_frame.h"
#include "host/sdl/notice.h"
#include "platform/ascii.h"
#include "platform/errors.h"
#include "platform/host_view.h"

namespace jub {

namespace {
std::int64_t wallNow() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
std::chrono::steady_clock::time_point timePointAt(std::int64_t wallNs) {
  return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(wallNs));
}
}  // namespace

void SdlHost::begin(HostView& view) { pacer_.start(wallNow(), view.now()); }

void SdlHost::attach(HostView& view) {
  heldKeys_ = {};
  ReadingHost::attach(view);
}

void SdlHost::leave(HostView& view) {
  leftAt_ = tracker_.at(view);
  throw ProgramExit{0};
}

void SdlHost::dropped(const HostView& view, const std::string& path) {
  const auto problem = judge_ ? judge_(path) : std::optional<std::string>("this window reads no other issue");
  if (!problem) {
    leftAt_ = tracker_.at(view);  // the place on screen is left, as closing the window leaves it
    throw DroppedIssue{path};
  }
  notice_ = asSentence(*problem);
  noticeUntil_ = std::chrono::steady_clock::now() + std::chrono::nanoseconds(kNoticeNs);
  window_.exposed();  // drawn again, with the sentence
}

void SdlHost::atRetrace(HostView& view) {
  if (walking(view)) return;
  pollEvents(view);
  waitForWallClock(view);
  // A key held at a screen that does not move costs what waiting costs.
  if (takeNewFrame(view, shown_)) uploadPending_ = true;
  if (std::chrono::steady_clock::now() >= nextPresentAt_) presentIfWanted();
}

// Sleeps until the wall clock reaches this retrace. Every display refresh that passes meanwhile
// shows the newest frame finished before it: the one of the retrace before. So presents keep
// the display's rhythm, not the emulated display's: on a 60 Hz display one text frame in seven
// is left out, at an even rhythm. Virtual time never waits for the display.
void SdlHost::waitForWallClock(const HostView& view) {
  for (;;) {
    const std::int64_t lead = pacer_.lead(view.lastRetraceNs(), wallNow());
    if (lead <= 0) return;
    const auto retraceAt = timePointAt(pacer_.wallAt(view.lastRetraceNs()));
    if (presentWanted() && nextPresentAt_ < retraceAt) {
      std::this_thread::sleep_until(nextPresentAt_);
      presentIfWanted();
    } else {
      std::this_thread::sleep_until(retraceAt);
    }
  }
}

bool SdlHost::presentWanted() const {
  return (uploadPending_ || window_.needsRedraw() || !notice_.empty()) && !shown_.pixels.empty();
}

// Presents at most once a display refresh, a period apart by the wall clock. With vsync
// honoured the present itself returns at a refresh; the next one is then asked for no sooner
// than half a period after it, so it waits for the following refresh even when the period
// the display reports (whole hertz) is a little off. The intervals are whole periods either
// way. After a pause the rhythm starts afresh.
void SdlHost::presentIfWanted() {
  if (!presentWanted()) return;
  const auto start = std::chrono::steady_clock::now();
  if (!notice_.empty() && start >= noticeUntil_) {
    notice_.clear();  // its time is up: the picture alone again
    uploadPending_ = true;
  }
  if (notice_.empty()) window_.show(shown_, uploadPending_);
  else window_.show(withNotice(shown_, notice_), true);
  uploadPending_ = false;
  ++presents_;
  if (onPresent_) onPresent_();
  const auto returned = std::chrono::steady_clock::now();
  const auto period = window_.refreshPeriod();
  if (nextPresentAt_ + period < start) {
    nextPresentAt_ = returned + period;
  } else {
    nextPresentAt_ = std::max(nextPresentAt_ + period, returned + period / 2);
  }
}

void SdlHost::pollEvents(HostView& view) {
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) {
    switch (e.type) {
      case SDL_QUIT: leave(view);
      case SDL_DROPFILE: {
        const std::string path = e.drop.file != nullptr ? e.drop.file : "";
        SDL_free(e.drop.file);
        dropped(view, path);
        break;
      }
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) window_.exposed();
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const bool down = e.type == SDL_KEYDOWN;
        const SDL_Scancode s = e.key.keysym.scancode;
        const auto key = keyForScancode(s);
        if (!down) {
          // A release goes to the PC whenever its press did, whatever modifiers are held now.
          if (key) heldKeys_.deliver(view, *key, false, view.lastRetraceNs());
          break;
        }
        if (s == SDL_SCANCODE_Q && (e.key.keysym.mod & KMOD_CTRL) != 0) leave(view);
        const HostAction action = hostActionForUsbUsage(static_cast<int>(s), (e.key.keysym.mod & KMOD_ALT) != 0);
        if (action == HostAction::ExactPixels) {  // whole-number scaling only
          if (e.key.repeat == 0) window_.toggleExactPixels();
          break;
        }
        if (action == HostAction::Fullscreen) {
          if (e.key.repeat == 0) window_.toggleFullscreen();
          break;
        }
        if (e.key.repeat != 0) break;  // the emulated keyboard repeats by itself
        if (key) heldKeys_.deliver(view, *key, true, view.lastRetraceNs());
        break;
      }
      default: break;
    }
  }
}

}  // namespace jub
