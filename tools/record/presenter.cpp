/*
 * Scales a frame into an output image of fixed size in two passes, first across, then down, using
 * tables computed beforehand. present() has arrange() rebuild the tables, the box's position and
 * the intermediate buffer when the frame's size changes, and otherwise reuses them. The output
 * buffer persists between calls, so the bars stay as arrange() left them.
 */
#include "tools/record/presenter.h"

#include <algorithm>

#include "host/presentation.h"

namespace jub::record {

namespace {

// a and b mixed, weight of 256 towards b, each channel rounded.
inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, int weight) {
  if (weight == 0 || a == b) return a;
  const auto w = static_cast<std::uint32_t>(weight), v = 256 - w;
  // Red and blue share one word, each with 8 free bits above it for the product. The weights add
  // up to 256, so even 255 * 256 plus the rounding half stays within them.
  const std::uint32_t rb = (((a & 0xFF00FFu) * v + (b & 0xFF00FFu) * w + 0x800080u) >> 8) & 0xFF00FFu;
  const std::uint32_t g = (((a & 0x00FF00u) * v + (b & 0x00FF00u) * w + 0x008000u) >> 8) & 0x00FF00u;
  return 0xFF000000u | rb | g;
}

}  // namespace

Presenter::Presenter(int width, int height)
    : width_(width), height_(height), out_(static_cast<std::size_t>(width) * height, 0xFF000000u) {}

std::vector<Presenter::Tap> Presenter::tapsFor(int boxSize, int frameSize, int preScale) {
  std::vector<Tap> taps(static_cast<std::size_t>(boxSize));
  const std::int64_t pre = static_cast<std::int64_t>(frameSize) * preScale;
  for (int i = 0; i < boxSize; ++i) {
    // The box pixel's centre in pre-scaled pixels, less a half: in 1/256ths.
    std::int64_t u = ((2 * i + 1) * pre * 256 / boxSize - 256) / 2;
    u = std::clamp<std::int64_t>(u, 0, (pre - 1) * 256);
    const auto p = static_cast<int>(u >> 8);
    const int weight = static_cast<int>(u & 255);
    // Both neighbours can fall in one frame pixel, which is then copied unmixed. With frameSize 2,
    // preScale 2 and boxSize 5, i = 1 gives u = 179, p = 0, from = next = 0; i = 2 gives u = 384,
    // p = 1, from = 0, next = 1, weight 128.
    const int from = p / preScale, next = std::min<int>(static_cast<int>(pre - 1), p + 1) / preScale;
    taps[static_cast<std::size_t>(i)] = {from, next != from && weight != 0 ? 1 : 0, next != from ? weight : 0};
  }
  return taps;
}

void Presenter::arrange(const Frame& frame) {
  const Presentation p = presentationFor(width_, height_, frame.width, frame.height);
  // The whole image is cleared, since a box that moves or shrinks would leave old pixels around
  // it.
  std::fill(out_.begin(), out_.end(), 0xFF000000u);
  frameWidth_ = frame.width, frameHeight_ = frame.height;
  boxX_ = p.x, boxY_ = p.y;
  columns_ = tapsFor(p.width, frame.width, p.preScaleX);
  rows_ = tapsFor(p.height, frame.height, p.preScaleY);
  widened_.assign(static_cast<std::size_t>(frame.height) * columns_.size(), 0);
}

std::span<const std::uint32_t> Presenter::present(const Frame& frame) {
  if (frame.width != frameWidth_ || frame.height != frameHeight_) arrange(frame);
  const std::size_t boxWidth = columns_.size();
  for (int y = 0; y < frame.height; ++y) {
    const std::uint32_t* in = frame.pixels.data() + static_cast<std::size_t>(y) * frame.width;
    std::uint32_t* row = widened_.data() + static_cast<std::size_t>(y) * boxWidth;
    for (std::size_t x = 0; x < boxWidth; ++x) {
      const Tap& t = columns_[x];
      row[x] = mix(in[t.from], in[t.from + t.step], t.weight);
    }
  }
  for (std::size_t y = 0; y < rows_.size(); ++y) {
    const Tap& t = rows_[y];
    const std::uint32_t* a = widened_.data() + static_cast<std::size_t>(t.from) * boxWidth;
    const std::uint32_t* b = a + static_cast<std::size_t>(t.step) * boxWidth;
    std::uint32_t* out = out_.data() + (static_cast<std::size_t>(boxY_) + y) * width_ + boxX_;
    if (t.weight == 0) {
      std::copy(a, a + boxWidth, out);
      continue;
    }
    for (std::size_t x = 0; x < boxWidth; ++x) out[x] = mix(a[x], b[x], t.weight);
  }
  return out_;
}

}  // namespace jub::record
