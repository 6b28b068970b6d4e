/*
 * Decides whether fullscreen can be left to SDL, by looking on the X server's root window for the
 * property with which a window manager announces itself; a window that isn't on X11 answers true.
 */
#include "host/sdl/window_manager.h"

#include <SDL_syswm.h>

namespace jub {

bool windowManagerDoesFullscreen(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(JUB_HAS_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return true;
  Display* display = info.info.x11.display;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;  // never set by anyone on this server
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                                        &type, &format, &items, &after, &data);
  // An absent property still returns Success, but with type None and no items, so status alone
  // proves nothing.
  const bool present = status == Success && type == XA_WINDOW && items == 1;
  if (data != nullptr) XFree(data);
  return present;
#else
  (void)window;
  return true;
#endif
}

}  // namespace jub
