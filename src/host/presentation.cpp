#include "host/presentation.h"

#include <algorithm>

namespace jub {

namespace {
constexpr int kMaxPreScale = 8;
}

Presentation presentationFor(int outputWidth, int outputHeight, int frameWidth, int frameHeight) {
  Presentation p;
  if (outputWidth <= 0 || outputHeight <= 0 || frameWidth <= 0 || frameHeight <= 0) return p;
  p.width = outputWidth;
  p.height = outputWidth * 3 / 4;
  if (p.height > outputHeight) {
    p.height = outputHeight;
    p.width = outputHeight * 4 / 3;
  }
  // Enlarge with nearest pixels to at least the box, then smoothly down to it.
  p.preScaleX = std::clamp((p.width + frameWidth - 1) / frameWidth, 1, kMaxPreScale);
  p.preScaleY = std::clamp((p.height + frameHeight - 1) / frameHeight, 1, kMaxPreScale);
  p.x = (outputWidth - p.width) / 2;
  p.y = (outputHeight - p.height) / 2;
  return p;
}

}  // namespace jub
