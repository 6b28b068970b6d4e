/*
 * Translates a host's key names and numbers into the PC's scan codes, picks out the keys the host
 * acts on itself, and times what is passed on. The lookups are linear searches of constant tables
 * and keep no state. HeldKeys holds the state: deliver takes one event, consults the down flags,
 * and lets press or release update them before the view hears of it. A release therefore counts
 * only after a press that went through the same object.
 */
#include "host/host_keys.h"

#include <algorithm>

#include "platform/host_view.h"

namespace jub {

namespace {

// USB HID usages of the keyboard page, as SDL numbers its scancodes.
constexpr HostKey kTable[] = {
    {"KeyA", 0x04, {0x1E}}, {"KeyB", 0x05, {0x30}}, {"KeyC", 0x06, {0x2E}}, {"KeyD", 0x07, {0x20}},
    {"KeyE", 0x08, {0x12}}, {"KeyF", 0x09, {0x21}}, {"KeyG", 0x0A, {0x22}}, {"KeyH", 0x0B, {0x23}},
    {"KeyI", 0x0C, {0x17}}, {"KeyJ", 0x0D, {0x24}}, {"KeyK", 0x0E, {0x25}}, {"KeyL", 0x0F, {0x26}},
    {"KeyM", 0x10, {0x32}}, {"KeyN", 0x11, {0x31}}, {"KeyO", 0x12, {0x18}}, {"KeyP", 0x13, {0x19}},
    {"KeyQ", 0x14, {0x10}}, {"KeyR", 0x15, {0x13}}, {"KeyS", 0x16, {0x1F}}, {"KeyT", 0x17, {0x14}},
    {"KeyU", 0x18, {0x16}}, {"KeyV", 0x19, {0x2F}}, {"KeyW", 0x1A, {0x11}}, {"KeyX", 0x1B, {0x2D}},
    {"KeyY", 0x1C, {0x15}}, {"KeyZ", 0x1D, {0x2C}},
    {"Digit1", 0x1E, {0x02}}, {"Digit2", 0x1F, {0x03}}, {"Digit3", 0x20, {0x04}}, {"Digit4", 0x21, {0x05}},
    {"Digit5", 0x22, {0x06}}, {"Digit6", 0x23, {0x07}}, {"Digit7", 0x24, {0x08}}, {"Digit8", 0x25, {0x09}},
    {"Digit9", 0x26, {0x0A}}, {"Digit0", 0x27, {0x0B}},
    {"Enter", 0x28, {0x1C}}, {"Escape", 0x29, {0x01}}, {"Backspace", 0x2A, {0x0E}}, {"Tab", 0x2B, {0x0F}},
    {"Space", 0x2C, {0x39}}, {"Minus", 0x2D, {0x0C}}, {"Equal", 0x2E, {0x0D}}, {"BracketLeft", 0x2F, {0x1A}},
    {"BracketRight", 0x30, {0x1B}}, {"Backslash", 0x31, {0x2B}}, {"Semicolon", 0x33, {0x27}},
    {"Quote", 0x34, {0x28}}, {"Backquote", 0x35, {0x29}}, {"Comma", 0x36, {0x33}}, {"Period", 0x37, {0x34}},
    {"Slash", 0x38, {0x35}}, {"CapsLock", 0x39, {0x3A}},
    {"F1", 0x3A, {0x3B}}, {"F2", 0x3B, {0x3C}}, {"F3", 0x3C, {0x3D}}, {"F4", 0x3D, {0x3E}},
    {"F5", 0x3E, {0x3F}}, {"F6", 0x3F, {0x40}}, {"F7", 0x40, {0x41}}, {"F8", 0x41, {0x42}},
    {"F9", 0x42, {0x43}}, {"F10", 0x43, {0x44}}, {"F11", 0x44, {0x57}}, {"F12", 0x45, {0x58}},
    {"ScrollLock", 0x47, {0x46}},
    {"Insert", 0x49, {0x52}}, {"Home", 0x4A, {0x47}}, {"PageUp", 0x4B, {0x49}}, {"Delete", 0x4C, {0x53}},
    {"End", 0x4D, {0x4F}}, {"PageDown", 0x4E, {0x51}},
    {"ArrowRight", 0x4F, {0x4D}}, {"ArrowLeft", 0x50, {0x4B}}, {"ArrowDown", 0x51, {0x50}}, {"ArrowUp", 0x52, {0x48}},
    {"NumLock", 0x53, {0x45}}, {"NumpadDivide", 0x54, {0x35, true}}, {"NumpadMultiply", 0x55, {0x37}},
    {"NumpadSubtract", 0x56, {0x4A}}, {"NumpadAdd", 0x57, {0x4E}}, {"NumpadEnter", 0x58, {0x1C, true}},
    {"Numpad1", 0x59, {0x4F}}, {"Numpad2", 0x5A, {0x50}}, {"Numpad3", 0x5B, {0x51}}, {"Numpad4", 0x5C, {0x4B}},
    {"Numpad5", 0x5D, {0x4C}}, {"Numpad6", 0x5E, {0x4D}}, {"Numpad7", 0x5F, {0x47}}, {"Numpad8", 0x60, {0x48}},
    {"Numpad9", 0x61, {0x49}}, {"Numpad0", 0x62, {0x52}}, {"NumpadDecimal", 0x63, {0x53}},
    {"ControlLeft", 0xE0, {0x1D}}, {"ShiftLeft", 0xE1, {0x2A}}, {"AltLeft", 0xE2, {0x38}},
    {"ControlRight", 0xE4, {0x1D, true}}, {"ShiftRight", 0xE5, {0x36}}, {"AltRight", 0xE6, {0x38, true}},
};

// withAlt set means the key acts only with Alt; unset means Alt is ignored, not forbidden. So F11
// and Alt+F11 both give Fullscreen, while Enter without Alt gives None and can still go to the PC.
struct HostActionKey {
  std::string_view domCode;
  int usbUsage;
  bool withAlt;
  HostAction action;
};
constexpr HostActionKey kActionKeys[] = {
    {"F11", 0x44, false, HostAction::Fullscreen},
    {"Enter", 0x28, true, HostAction::Fullscreen},
    {"NumpadEnter", 0x58, true, HostAction::Fullscreen},
    {"F12", 0x45, false, HostAction::ExactPixels},
};

// Both lookups share this loop, so the Alt rule is the same by usage and by name; the caller
// supplies just the comparison. The first entry that fits wins.
template <typename Match>
HostAction actionFor(bool alt, Match matches) {
  for (const HostActionKey& k : kActionKeys) {
    if (matches(k) && (!k.withAlt || alt)) return k.action;
  }
  return HostAction::None;
}

}  // namespace

HostAction hostActionForUsbUsage(int usage, bool alt) {
  return actionFor(alt, [&](const HostActionKey& k) { return k.usbUsage == usage; });
}

HostAction hostActionForDomCode(std::string_view code, bool alt) {
  return actionFor(alt, [&](const HostActionKey& k) { return k.domCode == code; });
}

std::span<const HostKey> hostKeyTable() { return kTable; }

// Two usages may give one KeyCode: 0x4F (ArrowRight) and 0x5E (Numpad6) are both 4Dh without a
// prefix. HeldKeys then sees them as a single key.
std::optional<KeyCode> keyForUsbUsage(int usage) {
  const auto* it = std::find_if(std::begin(kTable), std::end(kTable), [&](const HostKey& k) { return k.usbUsage == usage; });
  if (it == std::end(kTable)) return std::nullopt;
  return it->key;
}

// The name must match exactly, case included.
std::optional<KeyCode> keyForDomCode(std::string_view code) {
  const auto* it = std::find_if(std::begin(kTable), std::end(kTable), [&](const HostKey& k) { return k.domCode == code; });
  if (it == std::end(kTable)) return std::nullopt;
  return it->key;
}

// Overwrites the time of an earlier press without asking, so deliver tests isDown first. The
// prefix is part of the slot: Enter uses 1Ch, NumpadEnter 9Ch.
void HeldKeys::press(KeyCode key, std::uint64_t atNs) {
  pressedAtNs_[index(key)] = atNs;
  down_[index(key)] = true;
}

// The flag is cleared at once, so a second release gives nothing. The time returned may lie after
// atNs: a press at 100 ms released at 110 ms gives 140 ms, one released at 200 ms stays at 200 ms.
std::optional<std::uint64_t> HeldKeys::release(KeyCode key, std::uint64_t atNs) {
  if (!down_[index(key)]) return std::nullopt;
  down_[index(key)] = false;
  return std::max(atNs, pressedAtNs_[index(key)] + kShortestPressNs);
}

// The release goes out with the time that release() worked out, not with atNs. A release without a
// recorded press is dropped silently, which is how keys the host kept for itself stay unseen by
// the PC.
void HeldKeys::deliver(HostView& view, KeyCode key, bool down, std::uint64_t atNs) {
  if (down) {
    if (isDown(key)) return;
    press(key, atNs);
    view.keyEvent(atNs, key, true);
  } else if (auto at = release(key, atNs)) {
    view.keyEvent(*at, key, false);
  }
}

}  // namespace jub
