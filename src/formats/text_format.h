// Text cells as a text file: UTF-8 (code page 437 as Unicode, box drawing kept), one line a
// row, trailing blanks removed, LF line ends.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace jub {

std::string textOf(std::span<const std::uint8_t> cells);

}  // namespace jub
