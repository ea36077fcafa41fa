#include "engine/sdl/WindowPlacement.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>

#ifdef ZV_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace zv {

WindowSize FitWithin(WindowSize asked, WindowSize limit) {
  if (asked.w <= 0 || asked.h <= 0 || limit.w <= 0 || limit.h <= 0) return asked;
  if (asked.w <= limit.w && asked.h <= limit.h) return asked;
  // The tighter side decides; 64-bit products keep large sizes exact.
  // Never below one pixel: a window system refuses an empty window (X ends the program for it).
  long long aw = asked.w, ah = asked.h;
  if (aw * limit.h >= ah * limit.w) return {limit.w, static_cast<int>(std::max(1LL, ah * limit.w / aw))};
  return {static_cast<int>(std::max(1LL, aw * limit.h / ah)), limit.h};
}

WindowSize UsableArea(SDL_Window* window) {
  int d = window ? SDL_GetWindowDisplayIndex(window) : 0;
  SDL_Rect r{};
  if (d < 0 || SDL_GetDisplayUsableBounds(d, &r) != 0 || r.w <= 0 || r.h <= 0) return {};
  int top = 0, left = 0, bottom = 0, right = 0;
  if (window && SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0) {
    r.w -= left + right;
    r.h -= top + bottom;
  }
  if (r.w <= 0 || r.h <= 0) return {};
  return {r.w, r.h};
}

#ifdef ZV_HAVE_X11
namespace {

bool X11Of(SDL_Window* window, Display*& display, Window& x) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  display = info.info.x11.display;
  x = info.info.x11.window;
  return display != nullptr && x != 0;
}

// The window a running manager names on the root for the others to see, or 0.
Window ManagerCheck(Display* display, Window of) {
  Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return 0;
  Atom type = None;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  Window found = 0;
  if (XGetWindowProperty(display, of, check, 0, 1, False, XA_WINDOW, &type, &format, &n, &after, &data) ==
          Success &&
      type == XA_WINDOW && format == 32 && n == 1 && data)
    found = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
  if (data) XFree(data);
  return found;
}

}  // namespace

bool BareX11(SDL_Window* window) {
  Display* display = nullptr;
  Window x = 0;
  if (!X11Of(window, display, x)) return false;
  // A manager that has gone leaves its mark on the root; the window it names then no longer says so.
  Window named = ManagerCheck(display, DefaultRootWindow(display));
  return named == 0 || ManagerCheck(display, named) != named;
}

void PlaceOnBareX11(SDL_Window* window, bool full, WindowSize windowed) {
  Display* display = nullptr;
  Window x = 0;
  if (!X11Of(window, display, x)) return;
  int d = SDL_GetWindowDisplayIndex(window);
  SDL_Rect screen{};
  if (d < 0 || SDL_GetDisplayBounds(d, &screen) != 0 || screen.w <= 0 || screen.h <= 0) return;
  if (full) {
    XMoveResizeWindow(display, x, screen.x, screen.y, static_cast<unsigned>(screen.w),
                      static_cast<unsigned>(screen.h));
  } else {
    if (windowed.w <= 0 || windowed.h <= 0) return;
    windowed = FitWithin(windowed, {screen.w, screen.h});
    XMoveResizeWindow(display, x, screen.x + (screen.w - windowed.w) / 2, screen.y + (screen.h - windowed.h) / 2,
                      static_cast<unsigned>(windowed.w), static_cast<unsigned>(windowed.h));
  }
  XRaiseWindow(display, x);
  XFlush(display);
}
#else
bool BareX11(SDL_Window*) { return false; }
void PlaceOnBareX11(SDL_Window*, bool, WindowSize) {}
#endif

}  // namespace zv
