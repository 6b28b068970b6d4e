// A frame of the emulated display as the video shows it: one output size for the whole video
// (the display's modes change between 720 x 400 and 640 x 480), each frame in its 4:3 box with
// black bars, as the window draws it (presentationFor): enlarged by whole factors with nearest
// pixels, then smoothly (bilinear, libswscale) to the box.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/frame.h"

struct SwsContext;

namespace jub::record {

class Presenter {
 public:
  Presenter(int width, int height);
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // The output image of frame: width x height 0xFFRRGGBB words, valid until the next call.
  std::span<const std::uint32_t> present(const Frame& frame);

 private:
  int width_, height_;
  std::vector<std::uint32_t> out_;
  std::vector<std::uint32_t> preScaled_;
  SwsContext* smooth_ = nullptr;
  int smoothFromWidth_ = 0, smoothFromHeight_ = 0;
};

}  // namespace jub::record
