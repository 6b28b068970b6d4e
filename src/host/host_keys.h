// The keys of a host's keyboard as the reader's PC/AT keyboard sends them (scan code set 1),
// for every host with a keyboard of its own: one table, looked up by the USB HID usage that
// SDL's scancodes carry, or by the KeyboardEvent.code name that browsers give.
// The arrows are the keypad's 8, 2, 4, 6 with no E0h prefix, as the reader's PC has them;
// the keypad sends its own codes. Keys the PC/AT keyboard lacks have no entry.
//
// HeldKeys: what a host must keep about keys between events. A key goes down for at least
// kShortestPressNs, as a real key does: a press and release that arrive in the same frame (a
// quick tap, a key sent by a tool) would otherwise meet the program with the release already
// in port 60h. A key whose press reached the PC always delivers its release, whatever
// modifiers are held by then; a key whose press the host kept for itself delivers none.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/scan_codes.h"

namespace jub {

class HostView;

struct HostKey {
  std::string_view domCode;  // KeyboardEvent.code
  int usbUsage;              // USB HID usage, keyboard page (the value of an SDL_Scancode)
  KeyCode key;
};

std::span<const HostKey> hostKeyTable();
std::optional<KeyCode> keyForUsbUsage(int usage);
std::optional<KeyCode> keyForDomCode(std::string_view code);

// The keys a host keeps for itself, the same in the window and in the page: F11 and
// Alt+Enter (either Enter) toggle fullscreen, F12 exact pixels. They never reach the PC.
enum class HostAction { None, Fullscreen, ExactPixels };
HostAction hostActionForUsbUsage(int usage, bool alt);
HostAction hostActionForDomCode(std::string_view code, bool alt);

class HeldKeys {
 public:
  static constexpr std::uint64_t kShortestPressNs = 40'000'000;

  // A press at atNs that goes to the PC.
  void press(KeyCode key, std::uint64_t atNs);
  // The time at which the release of key goes to the PC, or nothing when its press never did.
  std::optional<std::uint64_t> release(KeyCode key, std::uint64_t atNs);
  bool isDown(KeyCode key) const { return down_[index(key)]; }
  // A host's key event at virtual time atNs, passed to the PC by these rules: a press of a key
  // already down is the host's own repeat and is dropped (the PC repeats by itself).
  void deliver(HostView& view, KeyCode key, bool down, std::uint64_t atNs);

 private:
  static std::size_t index(KeyCode key) { return key.code | (key.extended ? 0x80u : 0u); }
  std::array<std::uint64_t, 256> pressedAtNs_{};
  std::array<bool, 256> down_{};
};

}  // namespace jub
