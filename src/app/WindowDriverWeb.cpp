// The browser's window loop: a frame from each animation frame (emscripten_set_main_loop with the
// browser's own pace), the background work after it, and main never returns.
#ifdef ZV_HAVE_SDL
#include <emscripten.h>

#include <cstdio>

#include "app/WindowDriver.h"
#include "engine/core/Background.h"

namespace zv {
namespace {

// Background work (pictures, masks, sound decoding) gets this much of each frame on the main thread.
constexpr double kBackgroundBudget = 0.004;
// A hidden page gets no animation frames. A longer gap than this is such a pause: the game clock
// moves on by one hidden frame's worth only, so that nothing comes back with minutes to catch up.
constexpr double kLongestGap = 0.5;
constexpr double kHiddenStep = 0.1;

struct Driver {
  std::unique_ptr<WindowRun> run;
  bool started = false;
  double offset = 0;  // real clock minus game clock
  double last = 0;    // game clock of the last frame
};

void Frame(void* p) {
  auto& d = *static_cast<Driver*>(p);
  WindowRun& r = *d.run;
  const double c = SdlBackend::Seconds();
  if (!d.started) {
    d.started = true;
    d.offset = c;
  }
  double now = c - d.offset;
  if (now - d.last > kLongestGap) {
    d.offset += now - d.last - kHiddenStep;
    now = d.last + kHiddenStep;
  }
  d.last = now;
  r.engine->Frame(now);
  background::Pump(kBackgroundBudget);
  // Each trace line reaches the console as it is written.
  std::fflush(stdout);
  const bool until = r.options.until && now >= *r.options.until - 1e-9;
  if (r.engine->QuitRequested() || until) {
    emscripten_cancel_main_loop();
    r.backend->Detach();
    EM_ASM({
      if (Module['zvQuit']) Module['zvQuit']();
    });
  }
}

}  // namespace

int DriveWindow(std::unique_ptr<WindowRun> run) {
  // Kept for the page's life: main's stack is gone once the browser drives the frames.
  auto* d = new Driver{std::move(run)};
  emscripten_set_main_loop_arg(&Frame, d, 0, 1);
  return 0;  // not reached
}

}  // namespace zv
#endif
