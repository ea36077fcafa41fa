#pragma once
// What the window backend does differently on the desktop (PlatformDesktop.cpp) and in the browser
// (PlatformWeb.cpp): the renderer probe, the window's flags and size, opening an address, the
// network check, the system's descriptions, and the marks a page can time.
#include <string>

struct SDL_Window;

namespace zv::platform {

// Whether the current OpenGL context is really a CPU rasteriser (llvmpipe and the like), which
// costs more than SDL's own software renderer. The same everywhere (SdlBackend.cpp).
bool SoftwareGL();
// Whether OpenGL here may be a GPU's at all (desktop: a hardware render node; browser: WebGL is).
bool GpuRenderNode();

// Asks whether OpenGL on this display is a GPU's: the desktop in a child process (the GL libraries
// it loads to find out go with it), started before SDL is and read when the renderer is made; the
// browser's WebGL is taken as it is.
class GpuProbe {
 public:
  GpuProbe() = default;
  GpuProbe(const GpuProbe&) = delete;
  GpuProbe& operator=(const GpuProbe&) = delete;
  ~GpuProbe();
  void Start();
  // True for a GPU; false for a CPU rasteriser, no answer in `seconds`, or no probe.
  bool Gpu(double seconds);

 private:
  void Finish();
  int fd_ = -1;
  long pid_ = -1;
};

// Whether there is a display to open a window on (desktop: DISPLAY or WAYLAND_DISPLAY is set;
// the browser's page always is one).
bool HasDisplay();
// The flags a window is made with, besides full screen.
unsigned WindowFlags();
// Whether the window's size is the page's to give (the browser: the canvas fills what the page
// gives it, as a phone's app fills its screen). Then the app's own size requests are not followed
// and the window counts as full screen.
bool PageSizesWindow();
// Once a frame: brings the drawing buffer to the size its place on the page asks for (browser);
// nothing on the desktop, whose window tells its own size changes.
void FitWindow(SDL_Window* window);
// Hands `url` to the system; false with `error` when it cannot.
bool OpenAddress(const std::string& url, std::string& error);
bool NetworkReachable();
std::string OSDescription();
std::string DeviceModel();
// A named point in time that a page's measurements can find (browser: performance.mark).
void Mark(const std::string& name);
// Before the sound device opens: keeps the sound library's own complaints off standard error
// (desktop: alsa-lib's, when the machine has no sound card).
void QuietSoundLibrary();

}  // namespace zv::platform
