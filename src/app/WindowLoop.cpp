#include "app/RunLoops.h"

#include <iostream>

#ifdef ZV_HAVE_SDL
#include <cstdint>
#include <limits>

#include "app/WindowDriver.h"
#include "engine/core/Engine.h"
#include "engine/core/PrefsStore.h"
#include "engine/sdl/SdlBackend.h"
#endif

namespace zv {

#ifdef ZV_HAVE_SDL
namespace {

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

}  // namespace

// The window as the last run left it: its size (within this screen) and full screen, unless the
// command line asks for full screen.
void RestoreWindow(const AppOptions& o, PrefsStore& prefs, SdlBackend& backend) {
  bool full = o.fullscreen || prefs.GetInt(kFullScreen).value_or(0) == 1;
  if (full && !backend.FullScreen()) backend.SetResolution(0, 0, true);
  // Full screen, it is the size that F11 comes back to.
  // A window left smaller than this on a side (shrunk to a dot or a sliver) would open as one that
  // shows nothing: it opens at its usual size instead.
  constexpr int kLeastRestoredSide = 200;
  auto w = prefs.GetInt(kWindowWidth), h = prefs.GetInt(kWindowHeight);
  if (w && h && *w >= kLeastRestoredSide && *h >= kLeastRestoredSide) backend.SetResolution(*w, *h, full);
}

void RememberWindow(PrefsStore& prefs, SdlBackend& backend) {
  int w = 0, h = 0;
  backend.WindowedSize(w, h);
  // Written only when changed: an unchanged window costs no write.
  auto keep = [&](const char* key, int value) {
    if (value > 0 && prefs.GetInt(key) != value) prefs.SetInt(key, value);
  };
  keep(kWindowWidth, w);
  keep(kWindowHeight, h);
  int full = backend.FullScreen() ? 1 : 0;
  if (prefs.GetInt(kFullScreen) != full) prefs.SetInt(kFullScreen, full);
}

int RunWindow(const AppOptions& o, std::vector<ScriptCommand> script) {
  SdlConfig config;
  config.offscreen = o.mode == AppOptions::Screenshot;
  config.fullscreen = o.fullscreen;
  config.renderer = o.renderer == "software"      ? RendererChoice::Software
                    : o.renderer == "accelerated" ? RendererChoice::Accelerated
                                                  : RendererChoice::Auto;
  // The launcher's icon (data/icons/ is made from the same picture) and the name in the chosen language.
  config.icon = "resources/UI/Menu/naidi_bukvu.svg";
  config.titlePhrase = "WindowTitle";
  config.followDesktopScale = !config.offscreen;
  config.onFirstFrame = o.onFirstFrame;
  auto run = std::make_unique<WindowRun>();
  run->options = o;
  run->backend = std::make_unique<SdlBackend>(config, std::move(script));
  SdlBackend& backend = *run->backend;
  if (!backend.ok()) {
    std::cerr << "zoravik: " << backend.error() << "\n";
    return 1;
  }
  run->engine = std::make_unique<Engine>(backend, EngineOptionsFrom(o));
  Engine& engine = *run->engine;
  backend.Attach();
  if (!config.offscreen) RestoreWindow(o, engine.prefs(), backend);
  if (!engine.Boot(o.scene)) return 1;
  if (!config.offscreen) {
    run->atEnd = [&engine, &backend] { RememberWindow(engine.prefs(), backend); };
    return DriveWindow(std::move(run));
  }
  int rc = RunScreenshot(o, engine, backend);
  backend.Detach();
  return rc;
}

#else

int RunWindow(const AppOptions&, std::vector<ScriptCommand>) {
  std::cerr << "zoravik: this build has no window backend; run with --headless\n";
  return 2;
}

#endif

}  // namespace zv
