// VESA BIOS Extension as the emulated adapter offers it: one mode, 101h (640 x 480, 256 colours,
// packed pixels, 640 bytes a line), shown through window A: 64 KB at segment A000h, readable
// and writable, positioned in units of the window granularity. The granularity is a setting of
// the adapter (64, 16, 4 or 1 KB); display memory is 512 KB.
//   4F01h CX=mode, ES:DI=256-byte block: mode information; word at byte 4 the granularity in KB.
//   4F02h BX=mode (bit 15: keep display memory): set mode.
//   4F05h BH=00h BL=00h DX=position: move window A; BH=01h: DX receives the position.
// Functions answer AX=004Fh on success, 014Fh when they fail.
#pragma once

#include <cstdint>
#include <span>

namespace jub {

inline constexpr std::uint16_t kVesaMode101 = 0x0101;
inline constexpr std::uint16_t kVesaOk = 0x004F;
inline constexpr std::uint16_t kVesaFailed = 0x014F;
inline constexpr std::uint32_t kDisplayMemoryBytes = 512 * 1024;
inline constexpr std::uint32_t kWindowBytes = 64 * 1024;

bool isOfferedGranularity(unsigned kb);
void fillModeInfo101(unsigned granularityKb, std::span<std::uint8_t, 256> block);

}  // namespace jub
