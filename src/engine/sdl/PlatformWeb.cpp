// The browser's side of the window backend: WebGL is the renderer, the drawing buffer follows the
// canvas's place on the page, addresses open through the page, and navigator says what it knows.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "engine/sdl/Platform.h"

// PlatformWeb.js: brings in what SDL's audio needs of emscripten's library.
extern "C" void zv_sdl_audio_helpers();

namespace zv::platform {
namespace {

// clang-format off
EM_JS(int, zv_open_address, (const char* url), {
  var u = UTF8ToString(url);
  try {
    if (u.startsWith('mailto:')) {
      // The mail program takes it; the page stays.
      window.location.href = u;
    } else {
      window.open(u, '_blank', 'noopener,noreferrer');
    }
    return 1;
  } catch (e) {
    return 0;
  }
});
EM_JS(int, zv_online, (), {
  return (typeof navigator === 'undefined' || navigator.onLine) ? 1 : 0;
});
EM_JS(void, zv_user_agent, (char* buf, int size), {
  stringToUTF8((typeof navigator !== "undefined" && navigator.userAgent) || "", buf, size);
});
EM_JS(void, zv_mark, (const char* name), {
  if (typeof performance !== 'undefined' && performance.mark) performance.mark(UTF8ToString(name));
});
// clang-format on

// Sharp on a dense screen, but never past this many pixels along the longer side: the frame's
// cost grows with its pixels and a phone's 3x would cost nine times a plain screen's.
constexpr double kLongestSide = 2560;

}  // namespace

bool GpuRenderNode() { return true; }
GpuProbe::~GpuProbe() = default;
void GpuProbe::Start() {}
bool GpuProbe::Gpu(double) { return true; }
void GpuProbe::Finish() {
  fd_ = -1;
  pid_ = -1;
}

bool PageSizesWindow() { return true; }
bool HasDisplay() { return true; }

// Neither resizable nor high-density for SDL: the size is set here from the page, in pixels.
unsigned WindowFlags() {
  zv_sdl_audio_helpers();
  return 0;
}

void FitWindow(SDL_Window* window) {
  double cssW = 0, cssH = 0;
  if (emscripten_get_element_css_size("#canvas", &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS) return;
  if (cssW < 1 || cssH < 1) return;
  double k = std::max(1.0, emscripten_get_device_pixel_ratio());
  k = std::min(k, kLongestSide / std::max(cssW, cssH));
  const int w = std::max(1, static_cast<int>(std::lround(cssW * k)));
  const int h = std::max(1, static_cast<int>(std::lround(cssH * k)));
  int cw = 0, ch = 0;
  SDL_GetWindowSize(window, &cw, &ch);
  if (cw != w || ch != h) SDL_SetWindowSize(window, w, h);
}

bool OpenAddress(const std::string& url, std::string& error) {
  if (zv_open_address(url.c_str())) return true;
  error = "the page refused it";
  return false;
}

bool NetworkReachable() { return zv_online() != 0; }

std::string OSDescription() {
  char buf[256] = {};
  zv_user_agent(buf, sizeof buf);
  std::string s = buf;
  return s.empty() ? "Web" : "Web " + s;
}

std::string DeviceModel() { return "browser"; }

void Mark(const std::string& name) { zv_mark(name.c_str()); }
void QuietSoundLibrary() {}

}  // namespace zv::platform
