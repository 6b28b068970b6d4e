/*
 * Two independent lookups over constant tables: a name is searched from front to back to find its
 * key, and a scan code directly indexes one of two strings to find its character. Neither keeps
 * any state. An unknown name gives no value, a code without a character gives 0.
 */
#include "platform/scan_codes.h"

#include "platform/ascii.h"

#include <array>
#include <string>

namespace jub {

namespace {

struct NamedKey {
  std::string_view name;
  KeyCode key;
};

// Names may share a code, as Home and KP7 both give 47h, but no name occurs twice, so the order of
// entries does not affect a lookup.
constexpr NamedKey kNamedKeys[] = {
    {"Esc", {0x01}}, {"Escape", {0x01}}, {"1", {0x02}}, {"2", {0x03}}, {"3", {0x04}},
    {"4", {0x05}}, {"5", {0x06}}, {"6", {0x07}}, {"7", {0x08}}, {"8", {0x09}},
    {"9", {0x0A}}, {"0", {0x0B}}, {"Minus", {0x0C}}, {"Equals", {0x0D}},
    {"Backspace", {0x0E}}, {"Tab", {0x0F}}, {"Q", {0x10}}, {"W", {0x11}}, {"E", {0x12}},
    {"R", {0x13}}, {"T", {0x14}}, {"Y", {0x15}}, {"U", {0x16}}, {"I", {0x17}},
    {"O", {0x18}}, {"P", {0x19}}, {"LeftBracket", {0x1A}}, {"RightBracket", {0x1B}},
    {"Enter", {0x1C}}, {"Return", {0x1C}}, {"Ctrl", {0x1D}}, {"A", {0x1E}}, {"S", {0x1F}},
    {"D", {0x20}}, {"F", {0x21}}, {"G", {0x22}}, {"H", {0x23}}, {"J", {0x24}},
    {"K", {0x25}}, {"L", {0x26}}, {"Semicolon", {0x27}}, {"Apostrophe", {0x28}},
    {"Grave", {0x29}}, {"LShift", {0x2A}}, {"Shift", {0x2A}}, {"Backslash", {0x2B}},
    {"Z", {0x2C}}, {"X", {0x2D}}, {"C", {0x2E}}, {"V", {0x2F}}, {"B", {0x30}},
    {"N", {0x31}}, {"M", {0x32}}, {"Comma", {0x33}}, {"Period", {0x34}}, {"Slash", {0x35}},
    {"RShift", {0x36}}, {"KPMultiply", {0x37}}, {"Alt", {0x38}}, {"Space", {0x39}},
    {"CapsLock", {0x3A}}, {"F1", {0x3B}}, {"F2", {0x3C}}, {"F3", {0x3D}}, {"F4", {0x3E}},
    {"F5", {0x3F}}, {"F6", {0x40}}, {"F7", {0x41}}, {"F8", {0x42}}, {"F9", {0x43}},
    {"F10", {0x44}}, {"NumLock", {0x45}}, {"ScrollLock", {0x46}}, {"KP7", {0x47}},
    {"Home", {0x47}}, {"KP8", {0x48}}, {"Up", {0x48}}, {"KP9", {0x49}}, {"PageUp", {0x49}},
    {"KPMinus", {0x4A}}, {"KP4", {0x4B}}, {"Left", {0x4B}}, {"KP5", {0x4C}},
    {"KP6", {0x4D}}, {"Right", {0x4D}}, {"KPPlus", {0x4E}}, {"KP1", {0x4F}},
    {"End", {0x4F}}, {"KP2", {0x50}}, {"Down", {0x50}}, {"KP3", {0x51}},
    {"PageDown", {0x51}}, {"KP0", {0x52}}, {"Insert", {0x52}}, {"KPPeriod", {0x53}},
    {"Delete", {0x53}}, {"F11", {0x57}}, {"F12", {0x58}}, {"KPEnter", {0x1C, true}},
    {"KPDivide", {0x35, true}}, {"RCtrl", {0x1D, true}}, {"RAlt", {0x38, true}},
};

// Unshifted and shifted characters of codes 02h to 39h.
constexpr char kPlainChars[] = "\0\x1b" "1234567890-=\b\tqwertyuiop[]\r\0asdfghjkl;'`\0\\zxcvbnm,./\0*\0 ";
// Each position is a scan code, so a key without a character needs its NUL to keep the later ones
// in place. The plain literal is split after \x1b because the digits that follow would be read as
// part of the hex escape.
constexpr char kShiftedChars[] = "\0\x1b" "!@#$%^&*()_+\b\tQWERTYUIOP{}\r\0ASDFGHJKL:\"~\0|ZXCVBNM<>?\0*\0 ";
// Built with their sizes: the tables hold NUL characters.
constexpr std::string_view kPlain(kPlainChars, sizeof kPlainChars - 1);
constexpr std::string_view kShifted(kShiftedChars, sizeof kShiftedChars - 1);

}  // namespace

std::optional<KeyCode> keyByName(std::string_view name) {
  for (const NamedKey& k : kNamedKeys) {
    if (equalsIgnoringCase(k.name, name)) return k.key;
  }
  return std::nullopt;
}

// The E0h prefix is not passed in, so keypad Enter (1Ch) gives a carriage return like the main
// one. F1 (3Bh) lies past the last entry, 39h, and gives 0, as release codes do.
std::uint8_t asciiForScanCode(std::uint8_t code, bool shifted) {
  const std::string_view table = shifted ? kShifted : kPlain;
  return code < table.size() ? static_cast<std::uint8_t>(table[code]) : 0;
}

}  // namespace jub
