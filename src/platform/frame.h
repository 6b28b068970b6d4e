// One finished frame as the monitor shows it: 720 x 400 in text mode, 640 x 480 in mode 101h,
// each pixel 0xFFRRGGBB (the DAC's 6-bit components scaled to 8 bits).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace jub {

// A frame's pixels, row after row, used as a vector of them. They may lie part way into a
// larger buffer: a scroll then moves where the picture starts in it (slide) instead of moving
// the pixels, which the renderer does. A copy holds the pixels alone.
class PixelStore {
 public:
  PixelStore() = default;
  PixelStore(std::vector<std::uint32_t> pixels) : buffer_(std::move(pixels)), size_(buffer_.size()) {}  // NOLINT: a vector is pixels
  PixelStore(const PixelStore& o) : buffer_(o.begin(), o.end()), size_(o.size_) {}
  PixelStore& operator=(const PixelStore& o) {
    if (this != &o) assign(o.begin(), o.end());
    return *this;
  }
  PixelStore(PixelStore&&) noexcept = default;
  PixelStore& operator=(PixelStore&&) noexcept = default;

  std::uint32_t* data() { return buffer_.data() + origin_; }
  const std::uint32_t* data() const { return buffer_.data() + origin_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::uint32_t* begin() { return data(); }
  std::uint32_t* end() { return data() + size_; }
  const std::uint32_t* begin() const { return data(); }
  const std::uint32_t* end() const { return data() + size_; }
  std::uint32_t& operator[](std::size_t i) { return data()[i]; }
  std::uint32_t operator[](std::size_t i) const { return data()[i]; }
  bool operator==(const PixelStore& o) const { return std::equal(begin(), end(), o.begin(), o.end()); }

  // As a vector's: the pixels kept start the buffer again.
  void resize(std::size_t n) {
    if (n == size_) return;
    gather();
    buffer_.resize(n);
    size_ = n;
  }
  void reserve(std::size_t n) { buffer_.reserve(origin_ + n); }
  void push_back(std::uint32_t p) {
    gather();
    buffer_.push_back(p);
    ++size_;
  }
  template <typename It>
  void assign(It first, It last) {
    buffer_.assign(first, last);
    origin_ = 0;
    size_ = buffer_.size();
  }

  // Room in the buffer before and after the pixels, in pixels.
  std::size_t roomBefore() const { return origin_; }
  std::size_t roomAfter() const { return buffer_.size() - origin_ - size_; }
  // The pixels moved once to the middle of a buffer with room of `room` pixels each side.
  void makeRoom(std::size_t room) {
    if (buffer_.size() < size_ + 2 * room) {
      std::vector<std::uint32_t> larger(size_ + 2 * room);
      std::copy(begin(), end(), larger.begin() + static_cast<std::ptrdiff_t>(room));
      buffer_ = std::move(larger);
    } else {
      std::memmove(buffer_.data() + room, data(), size_ * sizeof(std::uint32_t));
    }
    origin_ = room;
  }
  // Whether the buffer has room for the picture to slide by `by` pixels.
  bool hasRoomFor(std::ptrdiff_t by) const {
    return by > 0 ? roomAfter() >= static_cast<std::size_t>(by) : roomBefore() >= static_cast<std::size_t>(-by);
  }
  // The picture starts `by` pixels further on in the buffer (back, when negative); what lay
  // there is what it now holds. The room must be there.
  void slide(std::ptrdiff_t by) {
    if (!hasRoomFor(by)) throw std::logic_error("a frame slid past the end of its buffer");
    origin_ = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(origin_) + by);
  }

 private:
  // The pixels to the start of the buffer, and the buffer no longer than they are.
  void gather() {
    if (origin_ != 0) std::memmove(buffer_.data(), data(), size_ * sizeof(std::uint32_t));
    buffer_.resize(size_);
    origin_ = 0;
  }

  std::vector<std::uint32_t> buffer_;
  std::size_t origin_ = 0;
  std::size_t size_ = 0;
};

// How a pixel's colour lies in its 32-bit word: 0xFFRRGGBB (the window's textures, PNG files,
// the tests), or as the bytes R, G, B, A in memory (0xFFBBGGRR on the little-endian machines
// jub runs on), which a web page's canvas takes as they are.
enum class PixelOrder : std::uint8_t { Argb, RgbaBytes };

struct Frame {
  int width = 0;
  int height = 0;
  PixelStore pixels;
  PixelOrder order = PixelOrder::Argb;
  // Which drawing this is, unique in the process; a frame drawn again to the same pixels keeps
  // it, so a host holding a frame with this serial knows it has these pixels. 0: none.
  std::uint64_t serial = 0;
  // How this drawing differs from the one it was drawn over in the same buffer (the serial
  // drawnOver; 0: none of this size): only in the rows [changedFirst, changedEnd).
  std::uint64_t drawnOver = 0;
  int changedFirst = 0, changedEnd = 0;

  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  // The picture alone: the serial is not compared.
  bool operator==(const Frame& o) const { return width == o.width && height == o.height && pixels == o.pixels; }
};

// 6-bit DAC component to 8 bits: 0 stays 0, 63 becomes 255.
constexpr std::uint32_t scaleComponent(std::uint8_t v) { return (v << 2) | (v >> 4); }

constexpr std::uint32_t rgbFromDac(std::uint8_t r, std::uint8_t g, std::uint8_t b, PixelOrder order = PixelOrder::Argb) {
  if (order == PixelOrder::RgbaBytes) return 0xFF000000u | scaleComponent(b) << 16 | scaleComponent(g) << 8 | scaleComponent(r);
  return 0xFF000000u | scaleComponent(r) << 16 | scaleComponent(g) << 8 | scaleComponent(b);
}

}  // namespace jub
