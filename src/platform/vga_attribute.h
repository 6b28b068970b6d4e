// Attribute controller palette as the BIOS sets it for mode 3: a text colour 0 to 15 selects
// the DAC entry below (colour select 0, so no further bits). With blinking enabled, attribute
// bit 7 blinks and only bits 4 to 6 select the background.
#pragma once

#include <array>
#include <cstdint>

namespace jub {

inline constexpr std::array<std::uint8_t, 16> kMode3AttributePalette = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

}  // namespace jub
