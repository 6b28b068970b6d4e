// A sentence of the window's own over the picture (a file dropped on it that is no issue): a
// band at the foot of the frame, white on dark red, in the adapter's 8 x 16 glyphs, the
// sentence wrapped at words to the frame's width (code page 437's ASCII; other bytes as '?').
// Drawn into a copy of the frame that is presented, never into the emulated display's.
#pragma once

#include <string>

#include "platform/frame.h"

namespace jub {

inline constexpr std::uint32_t kNoticeInk = 0xFFFFFFFF;
inline constexpr std::uint32_t kNoticePaper = 0xFF800000;

// frame with sentence drawn over its last rows.
Frame withNotice(const Frame& frame, const std::string& sentence);

}  // namespace jub
