// Host keys to PC/AT set-1 scan codes. The arrows map to the keypad's 8, 2, 4, 6 without an
// E0h prefix, as the reader's PC has them; the keypad sends its own codes.
#include "host/sdl_host.h"

namespace jub {

// SDL scancodes name a key's position, not its label, so the result doesn't depend on the host's
// layout: on a German keyboard the key marked Z arrives as SDL_SCANCODE_Y and gives 0x15. Unbroken
// runs of codes are computed, the rest looked up one by one.
std::optional<KeyCode> keyForScancode(SDL_Scancode s) {
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) {
    // Indexed by distance from A. SDL numbers letters alphabetically while set 1 numbers them
    // along the keyboard's rows, so no fixed offset would do: Q at index 16 gives 0x10, W at 22
    // gives 0x11.
    static constexpr std::uint8_t kLetters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                                  0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                                  0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    return KeyCode{kLetters[s - SDL_SCANCODE_A]};
  }
  // SDL puts 0 after 9, as the keyboard's top row does, so the range ends at 0: 1 gives 0x02, and
  // 0 gives 0x02 + 9 = 0x0B.
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_0) return KeyCode{static_cast<std::uint8_t>(0x02 + (s - SDL_SCANCODE_1))};
  // The run stops at F10 (0x3B + 9 = 0x44), since 0x45 and 0x46 belong to Num Lock and Scroll
  // Lock; F11 and F12 have cases of their own.
  if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F10) return KeyCode{static_cast<std::uint8_t>(0x3B + (s - SDL_SCANCODE_F1))};
  switch (s) {
    case SDL_SCANCODE_ESCAPE: return KeyCode{0x01};
    case SDL_SCANCODE_MINUS: return KeyCode{0x0C};
    case SDL_SCANCODE_EQUALS: return KeyCode{0x0D};
    case SDL_SCANCODE_BACKSPACE: return KeyCode{0x0E};
    case SDL_SCANCODE_TAB: return KeyCode{0x0F};
    case SDL_SCANCODE_LEFTBRACKET: return KeyCode{0x1A};
    case SDL_SCANCODE_RIGHTBRACKET: return KeyCode{0x1B};
    case SDL_SCANCODE_RETURN: return KeyCode{0x1C};
    case SDL_SCANCODE_LCTRL: return KeyCode{0x1D};
    case SDL_SCANCODE_SEMICOLON: return KeyCode{0x27};
    case SDL_SCANCODE_APOSTROPHE: return KeyCode{0x28};
    case SDL_SCANCODE_GRAVE: return KeyCode{0x29};
    case SDL_SCANCODE_LSHIFT: return KeyCode{0x2A};
    case SDL_SCANCODE_BACKSLASH: return KeyCode{0x2B};
    case SDL_SCANCODE_COMMA: return KeyCode{0x33};
    case SDL_SCANCODE_PERIOD: return KeyCode{0x34};
    case SDL_SCANCODE_SLASH: return KeyCode{0x35};
    case SDL_SCANCODE_RSHIFT: return KeyCode{0x36};
    case SDL_SCANCODE_KP_MULTIPLY: return KeyCode{0x37};
    case SDL_SCANCODE_LALT: return KeyCode{0x38};
    case SDL_SCANCODE_SPACE: return KeyCode{0x39};
    case SDL_SCANCODE_CAPSLOCK: return KeyCode{0x3A};
    case SDL_SCANCODE_NUMLOCKCLEAR: return KeyCode{0x45};
    case SDL_SCANCODE_SCROLLLOCK: return KeyCode{0x46};
    // Both keys give one code, so the program can't tell Home from keypad 7.
    case SDL_SCANCODE_KP_7: case SDL_SCANCODE_HOME: return KeyCode{0x47};
    case SDL_SCANCODE_KP_8: case SDL_SCANCODE_UP: return KeyCode{0x48};
    case SDL_SCANCODE_KP_9: case SDL_SCANCODE_PAGEUP: return KeyCode{0x49};
    case SDL_SCANCODE_KP_MINUS: return KeyCode{0x4A};
    case SDL_SCANCODE_KP_4: case SDL_SCANCODE_LEFT: return KeyCode{0x4B};
    case SDL_SCANCODE_KP_5: return KeyCode{0x4C};
    case SDL_SCANCODE_KP_6: case SDL_SCANCODE_RIGHT: return KeyCode{0x4D};
    case SDL_SCANCODE_KP_PLUS: return KeyCode{0x4E};
    case SDL_SCANCODE_KP_1: case SDL_SCANCODE_END: return KeyCode{0x4F};
    case SDL_SCANCODE_KP_2: case SDL_SCANCODE_DOWN: return KeyCode{0x50};
    case SDL_SCANCODE_KP_3: case SDL_SCANCODE_PAGEDOWN: return KeyCode{0x51};
    case SDL_SCANCODE_KP_0: case SDL_SCANCODE_INSERT: return KeyCode{0x52};
    case SDL_SCANCODE_KP_PERIOD: case SDL_SCANCODE_DELETE: return KeyCode{0x53};
    case SDL_SCANCODE_F11: return KeyCode{0x57};
    case SDL_SCANCODE_F12: return KeyCode{0x58};
    // These four reuse the codes of Return, slash, left Ctrl and left Alt; only the flag tells
    // them apart, and without it each pair would merge.
    case SDL_SCANCODE_KP_ENTER: return KeyCode{0x1C, true};
    case SDL_SCANCODE_KP_DIVIDE: return KeyCode{0x35, true};
    case SDL_SCANCODE_RCTRL: return KeyCode{0x1D, true};
    case SDL_SCANCODE_RALT: return KeyCode{0x38, true};
    default: return std::nullopt;
  }
}

}  // namespace jub
