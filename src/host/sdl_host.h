// The reader's window: SDL2. It shows each finished frame at 4:3 (presentationFor: a whole-
// number pre-scale with nearest pixels on the GPU, then smooth to fit, black bars; with no
// GPU (SDL's software renderer, or OpenGL on a software rasteriser unless SDL_RENDER_DRIVER
// asks for it) one pass of nearest pixels straight into the window's surface, as smooth
// scaling on the CPU would cost more than the whole emulation), sends
// key presses and releases to the emulated keyboard as set-1 scan codes (the host's own key
// repeat is ignored: the emulated keyboard repeats by itself), and holds virtual time to the
// wall clock, sleeping whenever the program runs ahead. Presents follow the display's refresh
// (vsync where honoured, and the wall clock besides), at most one a refresh, each of the newest
// frame finished by then.
// Keys are held as HeldKeys says: at least 40 ms down, and a release for every press sent.
// Host keys, never sent to the PC: Alt+Enter and F11 toggle fullscreen; F12 toggles exact
// pixels (whole-number scaling only, with bars); closing the window ends the program at once
// with exit code 0 (ProgramExit). Only presses are host commands: a key whose press went to
// the PC always comes up there.
// A reading may start at a place (walkTo): the walk there is neither drawn nor paced.
// The first window is the largest whole multiple of 720 x 540 that fits the desktop. A frame
// is uploaded and drawn only when it differs from the one on screen.
#pragma once

#include <SDL.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include "platform/host.h"
#include "host/host_keys.h"
#include "host/presentation.h"
#include "platform/frame.h"
#include "places/place_walk.h"
#include "platform/scan_codes.h"

namespace jub {

class SdlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SdlHost : public Host {
 public:
  SdlHost();
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  void attach(Pc& pc) override;
  void atRetrace(Pc& pc) override;
  // Starts the reading at a place: until the walk arrives, the window is neither drawn nor
  // paced (the walk runs as fast as the emulation), then the reading goes on from there.
  void walkTo(std::unique_ptr<PlaceWalk> walk) { walk_ = std::move(walk); }
  // How many times the window was drawn.
  std::uint64_t presents() const { return presents_; }
  // Called after every present (for benchmarks that log them).
  void onPresent(std::function<void()> f) { onPresent_ = std::move(f); }

 private:
  void pollEvents(Pc& pc);
  void toggleFullscreen();
  void present(bool newFrame);
  void drawIntoSurface();
  void drawWithRenderer(bool newFrame);
  void preScaleAndDraw(const Presentation& p, const SDL_Rect& target);
  void waitForWallClock(const Pc& pc);
  bool presentWanted() const;
  void presentIfWanted();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;     // none: SDL has no GPU renderer, see drawIntoSurface
  SDL_Surface* surface_ = nullptr;       // the window's surface as last drawn into
  SDL_Rect surfaceBox_{};
  SDL_Texture* frameTexture_ = nullptr;   // the emulated display, one texel a dot
  SDL_Texture* scaledTexture_ = nullptr;  // the same at an integer scale
  int frameWidth_ = 0, frameHeight_ = 0;
  int scaledWidth_ = 0, scaledHeight_ = 0;
  HeldKeys heldKeys_;
  bool fullscreen_ = false;
  SDL_Rect windowed_{};  // where the window was before fullscreen, when no window manager runs
  bool wholeNumbersOnly_ = false;
  bool needsRedraw_ = true;
  Frame shown_;  // the newest frame: on screen, or to be presented at the next refresh
  bool uploadPending_ = false;
  std::chrono::nanoseconds refreshPeriod_{16'666'667};
  std::chrono::steady_clock::time_point nextPresentAt_{};
  std::uint64_t presents_ = 0;
  std::function<void()> onPresent_;
  std::chrono::steady_clock::time_point wallStart_;
  std::uint64_t virtualStartNs_ = 0;
  std::unique_ptr<PlaceWalk> walk_;
};

// The set-1 key for an SDL scancode; nothing for keys the PC/AT keyboard does not have.
std::optional<KeyCode> keyForScancode(SDL_Scancode scancode);

}  // namespace jub
