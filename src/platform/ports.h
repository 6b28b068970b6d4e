// The I/O ports of the reader's PC that the program and its tests use, with their bits, as the
// hardware documents them.
//   3D4h/3D5h  CRT controller index and data (registers below)
//   3DAh       input status 1: bit 0 display disabled (horizontal blanking, or any line below
//              the visible ones), bit 3 vertical retrace (kStatus… in vga_raster.h)
//   3C7h/3C8h/3C9h  DAC read index, write index, data
//   60h        keyboard controller data: the last scan code
//   64h        keyboard controller status: bit 0 a byte waits for the BIOS
#pragma once

#include <cstdint>

namespace jub {

inline constexpr std::uint16_t kCrtcIndex = 0x3D4;
inline constexpr std::uint16_t kCrtcData = 0x3D5;
inline constexpr std::uint16_t kInputStatus = 0x3DA;
inline constexpr std::uint16_t kDacReadIndex = 0x3C7;
inline constexpr std::uint16_t kDacWriteIndex = 0x3C8;
inline constexpr std::uint16_t kDacData = 0x3C9;
inline constexpr std::uint16_t kKeyboardData = 0x60;
inline constexpr std::uint16_t kKeyboardStatus = 0x64;
inline constexpr std::uint8_t kKeyboardOutputFull = 0x01;

// CRT controller registers.
inline constexpr std::uint8_t kCrtcOverflow = 0x07;       // bit 4: line compare bit 8
inline constexpr std::uint8_t kCrtcPresetRowScan = 0x08;
inline constexpr std::uint8_t kCrtcMaxScanLine = 0x09;    // bit 6: line compare bit 9
inline constexpr std::uint8_t kCrtcStartHigh = 0x0C;
inline constexpr std::uint8_t kCrtcStartLow = 0x0D;
inline constexpr std::uint8_t kCrtcLineCompare = 0x18;

}  // namespace jub
