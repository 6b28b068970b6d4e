// The HTML edition's web font: the emulated VGA's 9 x 16 character cell as WOFF2, made at build
// time from the adapter's own font (tools/webfont). At 16 px a glyph is 9 x 16 pixels, each dot
// one pixel, and the line exactly one cell.
#pragma once

#include <cstdint>
#include <span>

namespace jub::exporter {

inline constexpr char kWebFontFamily[] = "jub VGA 9x16";
inline constexpr char kWebFontFile[] = "jub-vga-9x16.woff2";

std::span<const std::uint8_t> webFontWoff2();

}  // namespace jub::exporter
