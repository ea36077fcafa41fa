#pragma once
// Where the window goes and how large it may be: kept within the screen at the shape asked for,
// and full screen done by hand on an X display where no window manager would do it.
struct SDL_Window;

namespace zv {

struct WindowSize {
  int w = 0, h = 0;
};

// `asked` scaled down, its width-to-height ratio kept, until it fits `limit`; as asked when it fits
// already or when either is empty. Whole numbers, the fractions cut off.
WindowSize FitWithin(WindowSize asked, WindowSize limit);

// The area a window of `window`'s display may take without covering the desktop's panels, less the
// frame its window manager puts round it (once it has told it); empty when it cannot be known.
WindowSize UsableArea(SDL_Window* window);

// Moves the window, frame and all, onto the area UsableArea speaks of where it sticks out of it: a
// window grown at its place may reach past the screen's edge.
void KeepOnScreen(SDL_Window* window);

// The desktop's scale for a first window: GDK_SCALE when it is set (a whole number from 1 to 8),
// else the X resources' Xft.dpi over 96 (what the desktop's scale setting writes there), else 1.
// SDL 2.26 reads neither on X11, nor a physical size of Xvfb's screen.
float DesktopScale(SDL_Window* window);
// The scale `DesktopScale` reads from these two, for a test: 1 when neither says anything usable.
float ScaleFrom(const char* gdkScale, const char* resources);

// True on an X display with no window manager: nobody there answers a window's wish to be full
// screen, and the window would stay the size it was, the rest cut off.
bool BareX11(SDL_Window* window);

// Moves and sizes the window itself on a bare X display: over the whole of its screen, or back to
// `windowed` in the middle of it.
void PlaceOnBareX11(SDL_Window* window, bool full, WindowSize windowed);

}  // namespace zv
