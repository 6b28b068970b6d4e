// Frames as PNG files (8-bit RGB, or indexed), written and read with libpng.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>

#include "platform/frame.h"

namespace jub {

class PngError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

void writePng(const Frame& frame, const std::filesystem::path& path);
// An indexed PNG: one byte a pixel into a palette of 256 DAC entries (6-bit components,
// scaled to 8 bits as the monitor shows them).
void writeIndexedPng(std::span<const std::uint8_t> pixels, int width, int height, std::span<const std::uint8_t, 768> palette,
                     const std::filesystem::path& path);
// The frame as an indexed PNG of the colours it holds, when they are 256 at most (libpng
// writes 4 bits a pixel for 16 or fewer, 1 or 2 bits for fewer still); as writePng otherwise.
// It reads back to the same pixels.
void writePalettedPng(const Frame& frame, const std::filesystem::path& path);
Frame readPng(const std::filesystem::path& path);

}  // namespace jub
