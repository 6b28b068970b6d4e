#include "host/sdl/sdl_window.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "host/nearest_scale.h"
#include "host/presentation.h"
#include "host/sdl/window_manager.h"

namespace jub {

namespace {

std::string sdlError(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

// Whether SDL's renderer draws with no GPU: its own software renderer, or OpenGL carried out
// by a software rasteriser (Mesa's llvmpipe or softpipe, as on a machine or virtual machine
// without a graphics driver). Asked of OpenGL itself, as SDL names both kinds "opengl".
bool drawsWithoutGpu(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  if ((info.flags & SDL_RENDERER_SOFTWARE) != 0) return true;
  const std::string name = info.name != nullptr ? info.name : "";
  if (name.rfind("opengl", 0) != 0) return false;
  constexpr unsigned kGlRenderer = 0x1F01;
  using GetString = const unsigned char* (*)(unsigned);
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* rasteriser = getString != nullptr ? getString(kGlRenderer) : nullptr;
  if (rasteriser == nullptr) return false;
  const std::string r = reinterpret_cast<const char*>(rasteriser);
  return r.find("llvmpipe") != std::string::npos || r.find("softpipe") != std::string::npos ||
         r.find("Software Rasterizer") != std::string::npos;
}
}  // namespace

SdlWindow::SdlWindow(const std::string& title) {
  // Without a GPU renderer the frame is drawn into the window's surface, which SDL would
  // otherwise put on screen through an OpenGL texture: on a machine without a GPU that is a
  // second software rasteriser per frame. X11 shared memory shows the surface directly. GPU
  // renderers do not use the window surface, so the hint touches only that path.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) throw SdlError(sdlError("cannot start SDL video"));
  SDL_Rect desktop{0, 0, 1280, 1024};
  SDL_GetDisplayUsableBounds(0, &desktop);
  int width = 0, height = 0;
  firstWindowSize(desktop.w, desktop.h, width, height);
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ == nullptr) {
    SDL_Quit();
    throw SdlError(sdlError("cannot open a window"));
  }
  // Vsync where the driver honours it; the host paces presents to the display's refresh
  // besides, so a display that ignores vsync gets no more than one a refresh either.
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) {
    SDL_DestroyWindow(window_);
    SDL_Quit();
    throw SdlError(sdlError("cannot draw into the window"));
  }
  SDL_SetWindowMinimumSize(window_, 320, 240);
  // With no GPU, scaling "on the GPU" is a software rasteriser's work, and SDL's software
  // renderer copies the frame into a texture, clears the whole window and stretches pixel by
  // pixel: drawing straight into the window's surface costs a small part of that
  // (bench/window_cpu.sh measures both).
  // An OpenGL renderer asked for by name (SDL_RENDER_DRIVER) is used as it is.
  const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const bool openGlAskedFor = asked != nullptr && std::string(asked).rfind("opengl", 0) == 0;
  if (drawsWithoutGpu(renderer_) && !openGlAskedFor) {
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
  }
  SDL_DisplayMode mode{};
  const int hz = SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
  refreshPeriod_ = std::chrono::nanoseconds(1'000'000'000 / hz);
}

SdlWindow::~SdlWindow() {
  if (scaledTexture_ != nullptr) SDL_DestroyTexture(scaledTexture_);
  if (frameTexture_ != nullptr) SDL_DestroyTexture(frameTexture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  SDL_Quit();
}

void SdlWindow::show(const Frame& frame, bool newFrame) {
  if (renderer_ == nullptr) {
    drawIntoSurface(frame);
  } else {
    drawWithRenderer(frame, newFrame);
    SDL_RenderPresent(renderer_);
  }
  needsRedraw_ = false;
}

void SdlWindow::toggleFullscreen() {
  fullscreen_ = !fullscreen_;
  needsRedraw_ = true;
  if (windowManagerDoesFullscreen(window_)) {
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    return;
  }
  // No one to carry out SDL's request: cover the display with the window, and put it back.
  if (fullscreen_) {
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    SDL_Rect display{};
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display) != 0) {
      fullscreen_ = false;
      return;
    }
    SDL_SetWindowPosition(window_, display.x, display.y);
    SDL_SetWindowSize(window_, display.w, display.h);
  } else {
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
  }
}

// No GPU: nearest pixels straight into the window's surface. The bars are cleared only when
// the box moves or the window was exposed; then only the box is sent to the screen.
void SdlWindow::drawIntoSurface(const Frame& frame) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) throw SdlError(sdlError("cannot draw into the window"));
  const Presentation p = presentationFor(surface->w, surface->h, frame.width, frame.height, exactPixels_);
  const SDL_Rect box{p.x, p.y, p.width, p.height};
  const bool whole = needsRedraw_ || surface != surface_ || !SDL_RectEquals(&box, &surfaceBox_);
  surface_ = surface;
  surfaceBox_ = box;
  if (whole) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  if (box.w <= 0 || box.h <= 0) return;  // no room to show anything
  const Uint32 format = surface->format->format;
  if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) throw SdlError(sdlError("cannot draw into the window"));
    auto* pixels = static_cast<std::uint32_t*>(surface->pixels);
    const std::size_t pitch = static_cast<std::size_t>(surface->pitch) / 4;
    scaleNearest(frame, pixels + static_cast<std::size_t>(box.y) * pitch + box.x, pitch, box.w, box.h);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  } else {  // another layout of pixels: SDL converts as it stretches
    SDL_Surface* dots = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(frame.pixels.data()), frame.width,
                                                           frame.height, 32, frame.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (dots == nullptr) throw SdlError(sdlError("cannot draw into the window"));
    SDL_BlitScaled(dots, nullptr, surface, const_cast<SDL_Rect*>(&box));
    SDL_FreeSurface(dots);
  }
  const int shown = whole ? SDL_UpdateWindowSurface(window_) : SDL_UpdateWindowSurfaceRects(window_, &box, 1);
  if (shown != 0) throw SdlError(sdlError("cannot draw into the window"));
}

void SdlWindow::drawWithRenderer(const Frame& frame, bool newFrame) {
  if (frame.width != frameWidth_ || frame.height != frameHeight_ || frameTexture_ == nullptr) {
    if (frameTexture_ != nullptr) SDL_DestroyTexture(frameTexture_);
    frameTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, frame.width, frame.height);
    if (frameTexture_ == nullptr) throw SdlError(sdlError("cannot make a texture"));
    frameWidth_ = frame.width;
    frameHeight_ = frame.height;
    newFrame = true;
  }
  if (newFrame) SDL_UpdateTexture(frameTexture_, nullptr, frame.pixels.data(), frame.width * 4);

  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  const Presentation p = presentationFor(outW, outH, frameWidth_, frameHeight_, exactPixels_);
  const SDL_Rect target{p.x, p.y, p.width, p.height};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  preScaleAndDraw(p.preScaleX, p.preScaleY, target);
}

// On the GPU: the frame enlarged by whole factors with nearest texels into a render target,
// then smoothly into the box.
void SdlWindow::preScaleAndDraw(int kx, int ky, const SDL_Rect& target) {
  // Where one of the two passes would copy pixels as they are, it is left out: a box of whole
  // multiples (exact pixels) takes the frame with nearest texels, a pre-scale of 1 smoothly.
  const bool wholeMultiple = target.w == frameWidth_ * kx && target.h == frameHeight_ * ky;
  if (wholeMultiple || (kx == 1 && ky == 1)) {
    SDL_SetTextureScaleMode(frameTexture_, wholeMultiple ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, frameTexture_, nullptr, &target);
    return;
  }
  if (scaledTexture_ == nullptr || scaledWidth_ != frameWidth_ * kx || scaledHeight_ != frameHeight_ * ky) {
    if (scaledTexture_ != nullptr) SDL_DestroyTexture(scaledTexture_);
    scaledWidth_ = frameWidth_ * kx;
    scaledHeight_ = frameHeight_ * ky;
    scaledTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, scaledWidth_, scaledHeight_);
    if (scaledTexture_ == nullptr) throw SdlError(sdlError("cannot make a texture"));
    SDL_SetTextureScaleMode(scaledTexture_, SDL_ScaleModeLinear);
  }
  SDL_SetTextureScaleMode(frameTexture_, SDL_ScaleModeNearest);
  SDL_SetRenderTarget(renderer_, scaledTexture_);
  SDL_RenderCopy(renderer_, frameTexture_, nullptr, nullptr);
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, scaledTexture_, nullptr, &target);
}

}  // namespace jub
