#include "host/presentation.h"

#include <algorithm>


namespace jub {

namespace {
constexpr int kMaxPreScale = 8;
}

Presentation presentationFor(int outputWidth, int outputHeight, int frameWidth, int frameHeight, bool wholeNumbersOnly) {
  Presentation p;
  if (outputWidth <= 0 || outputHeight <= 0 || frameWidth <= 0 || frameHeight <= 0) return p;
  if (wholeNumbersOnly) {
    const int k = std::clamp(std::min(outputWidth / frameWidth, outputHeight / frameHeight), 1, kMaxPreScale);
    p.preScaleX = p.preScaleY = k;
    p.width = frameWidth * k;
    p.height = frameHeight * k;
    p.x = (outputWidth - p.width) / 2;
    p.y = (outputHeight - p.height) / 2;
    return p;
  }
  p.width = outputWidth;
  p.height = outputWidth * 3 / 4;
  if (p.height > outputHeight) {
    p.height = outputHeight;
    p.width = outputHeight * 4 / 3;
  }
  // Enlarge with nearest pixels by whole factors within the box, then smoothly up to it.
  p.preScaleX = std::clamp(p.width / frameWidth, 1, kMaxPreScale);
  p.preScaleY = std::clamp(p.height / frameHeight, 1, kMaxPreScale);
  p.x = (outputWidth - p.width) / 2;
  p.y = (outputHeight - p.height) / 2;
  return p;
}

void firstWindowSize(int desktopWidth, int desktopHeight, int& width, int& height) {
  // The desktop's usable area leaves out panels, not the window's own frame and title bar.
  constexpr int kFrameWidth = 32, kFrameHeight = 64;
  const int k = std::max(1, std::min((desktopWidth - kFrameWidth) / 720, (desktopHeight - kFrameHeight) / 540));
  width = 720 * k;
  height = 540 * k;
}

}  // namespace jub
