// PC/AT keyboard, scan code set 1, as the keyboard controller passes it on: a press sends the
// key's code, a release the code plus 80h; the grey keys send E0h first. The arrows are the
// keypad's 8, 2, 4, 6 (48h, 50h, 4Bh, 4Dh, no prefix), whatever the Num Lock state.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace jub {

struct KeyCode {
  std::uint8_t code = 0;
  bool extended = false;  // sent with an E0h prefix
  bool operator==(const KeyCode&) const = default;
};

inline constexpr std::uint8_t kScanEsc = 0x01;
inline constexpr std::uint8_t kScanEnter = 0x1C;
inline constexpr std::uint8_t kScanUp = 0x48;
inline constexpr std::uint8_t kScanDown = 0x50;
inline constexpr std::uint8_t kScanLeft = 0x4B;
inline constexpr std::uint8_t kScanRight = 0x4D;
inline constexpr std::uint8_t kReleaseBit = 0x80;

// The key named as a person would write it: "Esc", "Enter", "Up", "A", "F1", "KP8", "Space"…
// Names are matched without regard to case.
std::optional<KeyCode> keyByName(std::string_view name);

// The character the BIOS puts beside the scan code in its buffer for a press, with Shift held
// or not; 0 for keys without one.
std::uint8_t asciiForScanCode(std::uint8_t code, bool shifted);

}  // namespace jub
