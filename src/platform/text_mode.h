// The sizes of the emulated display that several parts of the PC and its tools share: text
// memory at B800h, and the frames the two modes show.
#pragma once

#include <cstddef>

namespace jub {

inline constexpr std::size_t kTextMemoryBytes = 32 * 1024;     // B800:0000 to B800:7FFF
inline constexpr int kTextFrameWidth = 720;                     // mode 3: 80 cells of 9 dots
inline constexpr int kTextFrameHeight = 400;                    //   25 rows of 16 scan lines
inline constexpr int kPictureFrameWidth = 640;                  // mode 101h
inline constexpr int kPictureFrameHeight = 480;

}  // namespace jub
