// Fullscreen needs someone to carry it out. Under X11 that is the window manager, asked through
// _NET_WM_STATE; with none running (a bare X server, a kiosk), SDL still reports the desktop's
// size while the window keeps its own, and draws into an area larger than the window. Then the
// window is moved and sized over the display by hand instead.
#pragma once

#include <SDL.h>

namespace jub {

// False only under X11 when no EWMH window manager runs (the root lacks
// _NET_SUPPORTING_WM_CHECK); elsewhere SDL's fullscreen works as it is.
bool windowManagerDoesFullscreen(SDL_Window* window);

}  // namespace jub
