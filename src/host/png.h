// Frames as PNG files (8-bit RGB), written and read with libpng.
#pragma once

#include <filesystem>
#include <stdexcept>

#include "platform/frame.h"

namespace jub {

class PngError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

void writePng(const Frame& frame, const std::filesystem::path& path);
Frame readPng(const std::filesystem::path& path);

}  // namespace jub
