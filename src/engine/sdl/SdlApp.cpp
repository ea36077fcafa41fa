#include "engine/sdl/SdlApp.h"

#include <SDL.h>

#include <iostream>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/sdl/SdlBackend.h"

namespace zv {
namespace {

// Seconds between display refreshes; 60 Hz where the display does not say.
double RefreshPeriod(SDL_Window* w) {
  SDL_DisplayMode m{};
  int d = w ? SDL_GetWindowDisplayIndex(w) : 0;
  if (d >= 0 && SDL_GetCurrentDisplayMode(d, &m) == 0 && m.refresh_rate >= 30 && m.refresh_rate <= 480)
    return 1.0 / m.refresh_rate;
  return 1.0 / 60;
}

int RunScreenshot(const AppOptions& o, Engine& engine, SdlBackend& backend) {
  if (!(o.at >= 0) || o.at > 24 * 3600) {
    std::cerr << "zoravik: --at must be a time from 0 to 86400 seconds\n";
    return 2;
  }
  const double limit = o.until.value_or(std::numeric_limits<double>::infinity());
  for (std::uint64_t n = 0;; ++n) {
    // Frame times from the frame number, as in headless runs, so that a run repeats exactly.
    double t = static_cast<double>(n) / o.fps;
    bool last = t >= o.at - 1e-9;
    if (last) backend.CaptureNextFrame(o.screenshot);
    engine.Frame(t);
    if (last) break;
    if (engine.QuitRequested() || t >= limit - 1e-9) {
      std::cerr << "zoravik: the run ended at " << t << " s, before --at " << o.at << "\n";
      return 1;
    }
  }
  if (!backend.captured()) {
    std::cerr << "zoravik: cannot write the screenshot " << o.screenshot << ": " << backend.captureError() << "\n";
    return 1;
  }
  return 0;
}

int RunWindowLoop(const AppOptions& o, Engine& engine, SdlBackend& backend, SDL_Window* window) {
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  const double period = RefreshPeriod(window);
  Uint64 start = 0;
  for (bool first = true;; first = false) {
    Uint64 c = SDL_GetPerformanceCounter();
    if (first) start = c;
    double now = static_cast<double>(c - start) / freq;
    engine.Frame(now);
    if (engine.QuitRequested()) break;
    if (o.until && now >= *o.until - 1e-9) break;
    // A hidden window needs no frames to speak of; the game clock keeps running.
    if (backend.hidden()) {
      backend.Wait(0.1);
    } else {
      // With vsync the present already waited; otherwise wait out the rest of the refresh.
      double spent = static_cast<double>(SDL_GetPerformanceCounter() - c) / freq;
      backend.Wait(period - spent);
    }
  }
  return 0;
}

}  // namespace

int RunSdl(const AppOptions& o, std::vector<ScriptCommand> script) {
  SdlConfig config;
  config.offscreen = o.mode == AppOptions::Screenshot;
  config.fullscreen = o.fullscreen;
  SdlBackend backend(config, std::move(script));
  if (!backend.ok()) {
    std::cerr << "zoravik: " << backend.error() << "\n";
    return 1;
  }
  Engine engine(backend, EngineOptionsFrom(o));
  backend.Attach();
  if (!engine.Boot(o.scene)) return 1;
  int rc = config.offscreen ? RunScreenshot(o, engine, backend) : RunWindowLoop(o, engine, backend, backend.window());
  backend.Detach();
  return rc;
}

}  // namespace zv
