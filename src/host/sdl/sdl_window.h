// The reader's window and how a frame is drawn into it (SDL2). A frame is shown at 4:3
// (presentationFor): on a GPU, enlarged by a whole-number pre-scale with nearest pixels and
// then smoothly to fit, with black bars; with no GPU (SDL's software renderer, or OpenGL on a
// software rasteriser unless SDL_RENDER_DRIVER asks for it), in one pass of nearest pixels
// straight into the window's surface, as smooth scaling on the CPU would cost more than the
// whole emulation. Exact pixels: whole-number scaling only. Fullscreen: the desktop's, or the
// window itself made to cover the display where no window manager carries the request out.
// The first window is the largest whole multiple of 720 x 540 that fits the desktop.
#pragma once

#include <SDL.h>

#include <chrono>
#include <stdexcept>
#include <string>

#include "platform/frame.h"

namespace jub {

class SdlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SdlWindow {
 public:
  // Starts SDL's video and opens the window with that title, or throws SdlError.
  explicit SdlWindow(const std::string& title = "JUB");
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Draws frame and puts it on screen; newFrame: it differs from the frame drawn last time.
  void show(const Frame& frame, bool newFrame);
  void setTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }
  // Whether the window must be drawn again though the frame is the same (exposed, resized, a
  // new scaling or fullscreen).
  bool needsRedraw() const { return needsRedraw_; }
  void exposed() { needsRedraw_ = true; }
  void toggleFullscreen();
  void toggleExactPixels() {
    exactPixels_ = !exactPixels_;
    needsRedraw_ = true;
  }
  // The display's refresh period, as it reports its rate (60 Hz when it reports none).
  std::chrono::nanoseconds refreshPeriod() const { return refreshPeriod_; }

 private:
  void drawIntoSurface(const Frame& frame);
  void drawWithRenderer(const Frame& frame, bool newFrame);
  void preScaleAndDraw(int preScaleX, int preScaleY, const SDL_Rect& target);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;     // none: SDL has no GPU renderer, see drawIntoSurface
  SDL_Surface* surface_ = nullptr;       // the window's surface as last drawn into
  SDL_Rect surfaceBox_{};
  SDL_Texture* frameTexture_ = nullptr;   // the emulated display, one texel a dot
  SDL_Texture* scaledTexture_ = nullptr;  // the same at an integer scale
  int frameWidth_ = 0, frameHeight_ = 0;
  int scaledWidth_ = 0, scaledHeight_ = 0;
  bool fullscreen_ = false;
  SDL_Rect windowed_{};  // where the window was before fullscreen, when no window manager runs
  bool exactPixels_ = false;
  bool needsRedraw_ = true;
  std::chrono::nanoseconds refreshPeriod_{16'666'667};
};

}  // namespace jub
