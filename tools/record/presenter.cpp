#include "tools/record/presenter.h"

extern "C" {
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>

#include "host/nearest_scale.h"
#include "host/presentation.h"
#include "tools/record/video_file.h"

namespace jub::record {

Presenter::Presenter(int width, int height)
    : width_(width), height_(height), out_(static_cast<std::size_t>(width) * height, 0xFF000000u) {}

Presenter::~Presenter() { sws_freeContext(smooth_); }

std::span<const std::uint32_t> Presenter::present(const Frame& frame) {
  const Presentation p = presentationFor(width_, height_, frame.width, frame.height);
  const int preWidth = frame.width * p.preScaleX, preHeight = frame.height * p.preScaleY;
  std::fill(out_.begin(), out_.end(), 0xFF000000u);
  std::uint32_t* box = out_.data() + static_cast<std::size_t>(p.y) * width_ + p.x;
  if (preWidth == p.width && preHeight == p.height) {
    scaleNearest(frame, box, static_cast<std::size_t>(width_), p.width, p.height);
    return out_;
  }
  preScaled_.resize(static_cast<std::size_t>(preWidth) * preHeight);
  scaleNearest(frame, preScaled_.data(), static_cast<std::size_t>(preWidth), preWidth, preHeight);
  if (smooth_ == nullptr || smoothFromWidth_ != preWidth || smoothFromHeight_ != preHeight) {
    sws_freeContext(smooth_);
    smooth_ = sws_getContext(preWidth, preHeight, AV_PIX_FMT_BGRA, p.width, p.height, AV_PIX_FMT_BGRA,
                             SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (smooth_ == nullptr) throw VideoError("cannot scale the frames to the video's size");
    smoothFromWidth_ = preWidth;
    smoothFromHeight_ = preHeight;
  }
  const auto* in = reinterpret_cast<const std::uint8_t*>(preScaled_.data());
  const int inPitch = preWidth * 4;
  auto* outBytes = reinterpret_cast<std::uint8_t*>(box);
  const int outPitch = width_ * 4;
  sws_scale(smooth_, &in, &inPitch, 0, preHeight, &outBytes, &outPitch);
  return out_;
}

}  // namespace jub::record
