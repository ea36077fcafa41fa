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

// True on an X display with no window manager: nobody there answers a window's wish to be full
// screen, and the window would stay the size it was, the rest cut off.
bool BareX11(SDL_Window* window);

// Moves and sizes the window itself on a bare X display: over the whole of its screen, or back to
// `windowed` in the middle of it.
void PlaceOnBareX11(SDL_Window* window, bool full, WindowSize windowed);

}  // namespace zv
