#include "engine/sdl/WindowPlacement.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cstdlib>
#include <string>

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

namespace {
bool Room(SDL_Window* window, SDL_Rect& area, int& top, int& left, int& bottom, int& right);
}

WindowSize UsableArea(SDL_Window* window) {
  SDL_Rect r{};
  int top = 0, left = 0, bottom = 0, right = 0;
  if (!Room(window, r, top, left, bottom, right)) return {};
  r.w -= left + right;
  r.h -= top + bottom;
  if (r.w <= 0 || r.h <= 0) return {};
  return {r.w, r.h};
}

namespace {
// The usable area of the window's display and the frame round the window (zero before its window
// manager has told it); false when the area cannot be known.
bool Room(SDL_Window* window, SDL_Rect& area, int& top, int& left, int& bottom, int& right) {
  top = left = bottom = right = 0;
  int d = window ? SDL_GetWindowDisplayIndex(window) : 0;
  if (d < 0 || SDL_GetDisplayUsableBounds(d, &area) != 0 || area.w <= 0 || area.h <= 0) return false;
  if (window && SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
  return true;
}
}  // namespace

void KeepOnScreen(SDL_Window* window) {
  SDL_Rect area{};
  int top = 0, left = 0, bottom = 0, right = 0;
  if (!window || !Room(window, area, top, left, bottom, right)) return;
  if (SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED))
    return;
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(window, &x, &y);
  SDL_GetWindowSize(window, &w, &h);
  // The frame's far edge first, then its near one: a window wider than the room keeps its title bar on it.
  auto within = [](int at, int size, int lead, int trail, int from, int room) {
    at = std::min(at, from + room - size - trail);
    return std::max(at, from + lead);
  };
  int nx = within(x, w, left, right, area.x, area.w), ny = within(y, h, top, bottom, area.y, area.h);
  if (nx != x || ny != y) SDL_SetWindowPosition(window, nx, ny);
}

float ScaleFrom(const char* gdkScale, const char* resources) {
  if (gdkScale && *gdkScale) {
    char* end = nullptr;
    long n = std::strtol(gdkScale, &end, 10);
    if (*end == '\0' && n >= 1 && n <= 8) return static_cast<float>(n);
  }
  if (!resources) return 1.f;
  // Lines of "name:\tvalue"; the last Xft.dpi wins, as in the resource manager.
  float dpi = 0;
  const std::string text(resources), name = "Xft.dpi:";
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (line.compare(0, name.size(), name) != 0) continue;
    char* stop = nullptr;
    const char* value = line.c_str() + name.size();
    float v = std::strtof(value, &stop);
    while (*stop == ' ' || *stop == '\t') ++stop;
    if (stop != value && *stop == '\0' && v >= 48 && v <= 960) dpi = v;
  }
  return dpi > 0 ? dpi / 96.f : 1.f;
}

#ifdef ZV_HAVE_X11
namespace {

bool X11Of(SDL_Window* window, Display*& display, Window& x) {
  SDL_SysWMinfo info;
  // SDL reads the version from the struct before filling it, so it must be set before the call.
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  display = info.info.x11.display;
  x = info.info.x11.window;
  return display != nullptr && x != 0;
}

// The window a running manager names on the root for the others to see, or 0.
Window ManagerCheck(Display* display, Window of) {
  // True asks for an existing atom only; if nobody on this server has ever made it, no manager can
  // have set the property.
  Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return 0;
  Atom type = None;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  Window found = 0;
  // Xlib hands back format 32 items as longs, even where a long has 64 bits, hence the cast below.
  if (XGetWindowProperty(display, of, check, 0, 1, False, XA_WINDOW, &type, &format, &n, &after, &data) ==
          Success &&
      type == XA_WINDOW && format == 32 && n == 1 && data)
    found = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
  if (data) XFree(data);
  return found;
}

}  // namespace

float DesktopScale(SDL_Window* window) {
  Display* display = nullptr;
  Window x = 0;
  const char* resources = X11Of(window, display, x) ? XResourceManagerString(display) : nullptr;
  return ScaleFrom(SDL_getenv("GDK_SCALE"), resources);
}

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
float DesktopScale(SDL_Window*) { return ScaleFrom(SDL_getenv("GDK_SCALE"), nullptr); }
bool BareX11(SDL_Window*) { return false; }
void PlaceOnBareX11(SDL_Window*, bool, WindowSize) {}
#endif

}  // namespace zv
