// SDL's scancodes are USB HID usages: the shared key table maps them to set-1 codes.
#include "host/host_keys.h"
#include "host/sdl/sdl_host.h"

namespace jub {

std::optional<KeyCode> keyForScancode(SDL_Scancode s) { return keyForUsbUsage(static_cast<int>(s)); }

}  // namespace jub
