// A frame of the emulated display as the video shows it: one output size for the whole video
// (the display's modes change between 720 x 400 and 640 x 480), each frame in its 4:3 box with
// black bars, as the window draws it (presentationFor): enlarged by whole factors with nearest
// pixels, then smoothly (bilinear) to the box.
//   The two steps are one pass here: each box column and row knows the two frame pixels it
// lies between after the pre-scale and its weight between them (an axis the pre-scale already
// fills is a plain look-up), each frame row is widened once, and each box row mixes two of
// those. The bars are black once and stay so while the box stays where it is.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/frame.h"

namespace jub::record {

class Presenter {
 public:
  Presenter(int width, int height);

  // The output image of frame: width x height 0xFFRRGGBB words, valid until the next call.
  std::span<const std::uint32_t> present(const Frame& frame);

  // Where a box pixel lies between two frame pixels (along one axis): at from, with weight
  // (of 256) towards from + step.
  struct Tap {
    int from = 0;
    int step = 0;  // 0 or 1: the next frame pixel, where the box pixel lies between two
    int weight = 0;
  };
  // The taps of box pixels 0..boxSize-1 over frameSize frame pixels pre-scaled by preScale:
  // bilinear with pixel centres, clamped at the edges.
  static std::vector<Tap> tapsFor(int boxSize, int frameSize, int preScale);

 private:
  void arrange(const Frame& frame);  // the taps and bars for frame's size

  int width_, height_;
  std::vector<std::uint32_t> out_;
  int frameWidth_ = 0, frameHeight_ = 0;  // what the taps are for
  int boxX_ = 0, boxY_ = 0;
  std::vector<Tap> columns_, rows_;
  std::vector<std::uint32_t> widened_;  // each frame row at the box's width
};

}  // namespace jub::record
